import { useMemo, useRef, useState } from 'react';
import { errorText } from '../model/bridge';
import { toDayString } from '../model/days';
import { formatMoney } from '../model/money';
import { clientCurrency } from '../model/projectCurrency';
import { saveReceiptFile } from '../model/receipts';
import type { mutateDataSet } from '../model/store';
import { showToast } from '../model/toast';
import type { DataSet } from '../model/types';
import { SpacerRow } from '../tracking/SpacerRow';
import { useWindowedRows, windowedBodyClass } from '../tracking/useWindowedRows';
import { ExpenseForm } from './ExpenseForm';
import { ExpenseRow } from './ExpenseRow';
import { expenseFromForm, unbilledExpenses, type ExpenseForm as FormState } from './expenses';

export interface ExpensesViewProps {
  db: DataSet;
  mutate: typeof mutateDataSet;
}

export const receiptStoredText = 'Receipt saved to brevlin/receipts.';
export const receiptNamedText = 'Receipt name recorded (desktop app stores the actual file).';

/** A receipt the store refused: the form keeps its receipt, so no expense names a missing file. */
export function receiptFailedText(error: unknown): string {
  return `Receipt not saved: ${errorText(error)}`;
}

const columns = 7;

/** Money spent for clients, with receipts kept beside the database; added and deleted, never edited. */
export function ExpensesView({ db, mutate }: ExpensesViewProps) {
  const [form, setForm] = useState<FormState>(() => ({
    clientId: db.clients[0]?.id ?? '',
    projectId: '',
    date: toDayString(),
    description: '',
    amount: '',
    billable: true,
    receipt: '',
  }));
  const change = (fields: Partial<FormState>) => setForm((f) => ({ ...f, ...fields }));

  const addExpense = () => {
    const made = expenseFromForm(db, form);
    if ('error' in made) {
      showToast(made.error);
      return;
    }
    mutate((draft) => {
      draft.expenses.push(made.expense);
    });
    showToast('Expense saved.');
    change({ description: '', amount: '', receipt: '' });
  };

  const attachReceipt = async (file: File) => {
    let stored: string | null;
    try {
      stored = await saveReceiptFile(file);
    } catch (error) {
      showToast(receiptFailedText(error));
      return;
    }
    change({ receipt: stored ?? file.name });
    showToast(stored !== null ? receiptStoredText : receiptNamedText);
  };

  const head = useMemo(() => unbilledExpenses(db, form.clientId), [db.expenses, db.clients, db.settings.currency, form.clientId]);
  const shown = useMemo(() => [...db.expenses].reverse(), [db.expenses]);
  const owners = useMemo(() => {
    const clientName = new Map(db.clients.map((c) => [c.id, c.name] as const));
    const projectName = new Map(db.projects.map((p) => [p.id, p.name] as const));
    return { clientName, projectName };
  }, [db.clients, db.projects]);
  const currencies = useMemo(() => new Map(db.clients.map((c) => [c.id, clientCurrency(db, c.id)] as const)), [db.clients, db.settings.currency]);
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const rows = useWindowedRows(shown.length, bodyRef, 'expenses');

  return (
    <div>
      <div className="headrow">
        <h1>Expenses</h1>
        <span className="sub mono">
          {head.count} unbilled · {formatMoney(head.currency, head.total)}
        </span>
      </div>
      <ExpenseForm
        form={form}
        change={change}
        clients={db.clients}
        projects={db.projects}
        onAdd={addExpense}
        onReceipt={(file) => void attachReceipt(file)}
      />
      <p className="sub">Receipts: files are stored locally in ~/Documents/brevlin/receipts/ and open from the row.</p>
      <table className="grid">
        <thead>
          <tr>
            <th>Date</th>
            <th>Description</th>
            <th>Client / Project</th>
            <th>Receipt</th>
            <th className="num">Amount</th>
            <th>Status</th>
            <th />
          </tr>
        </thead>
        <tbody ref={bodyRef} className={windowedBodyClass}>
          {shown.length === 0 && (
            <tr>
              <td colSpan={columns} className="empty">
                No expenses. Add one above.
              </td>
            </tr>
          )}
          <SpacerRow height={rows.before} columns={columns} />
          {shown.slice(rows.start, rows.end).map((expense, i) => {
            const client = owners.clientName.get(expense.clientId ?? '') ?? '';
            const project = expense.projectId ? owners.projectName.get(expense.projectId) : undefined;
            return (
              <ExpenseRow
                key={expense.id}
                position={rows.start + i}
                expense={expense}
                owner={project === undefined ? client : `${client} · ${project}`}
                currency={currencies.get(expense.clientId ?? '') ?? db.settings.currency}
              />
            );
          })}
          <SpacerRow height={rows.after} columns={columns} />
        </tbody>
      </table>
    </div>
  );
}
