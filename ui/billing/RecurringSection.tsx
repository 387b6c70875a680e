import { memo, useMemo, useRef, useState } from 'react';
import { cadenceLabel, isRecurringDue } from '../model/cadence';
import { toDayString } from '../model/days';
import { formatMoney } from '../model/money';
import { clientCurrency } from '../model/projectCurrency';
import type { mutateDataSet } from '../model/store';
import { showToast } from '../model/toast';
import type { CadenceUnit, DataSet, RecordId, RecurringInvoice } from '../model/types';
import type { DeleteHandler } from '../shell/undo';
import { ClientSelect } from '../clients/ClientSelect';
import { addRecurringTemplate, buildDraftFromTemplate, buildToast, isTrackedTemplate, type BuiltDraft, type RecurringForm } from './recurringRules';

export interface RecurringSectionProps {
  db: DataSet;
  mutate: typeof mutateDataSet;
  del: DeleteHandler;
}

const note =
  'Templates are reminders. When the run date arrives the row shows DUE and brevlin nudges you once — one click builds a draft. ' +
  'A tracked-time template fills that draft from the client’s unbilled hours and expenses. You review the lines and send. ' +
  'Nothing drafts or sends itself.';

interface TemplateRowProps {
  template: RecurringInvoice;
  clientName: string;
  currency: string;
  due: boolean;
  build: (template: RecurringInvoice) => void;
  remove: (id: RecordId) => void;
}

const TemplateRow = memo(function TemplateRow({ template, clientName, currency, due, build, remove }: TemplateRowProps) {
  const completed = template.completed === true;
  return (
    <tr>
      <td>
        {template.description}
        {due && (
          <span className="chip overdue" style={{ marginLeft: 8 }}>
            DUE
          </span>
        )}
        {completed && (
          <span className="chip paid" style={{ marginLeft: 8 }}>
            COMPLETED
          </span>
        )}
      </td>
      <td>{clientName}</td>
      <td className="num mono">{isTrackedTemplate(template) ? <small>tracked time</small> : formatMoney(currency, Number(template.amount))}</td>
      <td>{cadenceLabel(template)}</td>
      <td className="date">{completed ? '—' : template.nextRun}</td>
      <td className="num" style={{ whiteSpace: 'nowrap' }}>
        {due && (
          <button type="button" className="btn sm primary" onClick={() => build(template)}>
            Build draft
          </button>
        )}{' '}
        <button type="button" className="linkbtn" title="Delete this template" onClick={() => remove(template.id)}>
          ✕
        </button>
      </td>
    </tr>
  );
});

const blankForm = (clientId: RecordId): RecurringForm => ({
  clientId,
  description: '',
  kind: 'fixed',
  amount: '',
  every: '1',
  unit: 'months',
  lastDayOfMonth: false,
  endAfter: '',
});

/** The add row: what was typed stays after adding. */
function RecurringTemplateForm({ db, mutate }: Pick<RecurringSectionProps, 'db' | 'mutate'>) {
  const [form, setForm] = useState(() => blankForm(db.clients[0]?.id ?? ''));
  const set = (patch: Partial<RecurringForm>) => setForm((current) => ({ ...current, ...patch }));
  const add = () => {
    let toast = '';
    mutate((draft) => {
      toast = addRecurringTemplate(draft, form, toDayString());
    });
    showToast(toast);
  };
  return (
    <div className="addinline" style={{ maxWidth: 'none', marginTop: 12 }}>
      <ClientSelect value={form.clientId} onChange={(clientId) => set({ clientId })} />
      <input
        aria-label="Template description"
        placeholder="Description e.g. Retainer — March"
        value={form.description}
        onChange={(e) => set({ description: e.target.value })}
      />
      <select aria-label="Template kind" value={form.kind} onChange={(e) => set({ kind: e.target.value as RecurringForm['kind'] })}>
        <option value="fixed">Fixed amount</option>
        <option value="tracked">Tracked time</option>
      </select>
      {form.kind === 'fixed' && (
        <input
          type="number"
          aria-label="Template amount"
          placeholder="Amount"
          style={{ width: 90, flex: 'none' }}
          value={form.amount}
          onChange={(e) => set({ amount: e.target.value })}
        />
      )}
      <label>
        every{' '}
        <input
          type="number"
          min={1}
          aria-label="Period count"
          style={{ width: 52 }}
          value={form.every}
          onChange={(e) => set({ every: e.target.value })}
        />
      </label>
      <select aria-label="Period unit" value={form.unit} onChange={(e) => set({ unit: e.target.value as CadenceUnit })}>
        <option value="days">days</option>
        <option value="weeks">weeks</option>
        <option value="months">months</option>
      </select>
      {form.unit === 'months' && (
        <label>
          <input type="checkbox" checked={form.lastDayOfMonth} onChange={(e) => set({ lastDayOfMonth: e.target.checked })} /> last day of
          month
        </label>
      )}
      <label>
        ends:{' '}
        <select aria-label="Template end" value={form.endAfter} onChange={(e) => set({ endAfter: e.target.value })}>
          <option value="">never</option>
          {[3, 6, 12, 24].map((n) => (
            <option key={n} value={String(n)}>
              after {n} drafts
            </option>
          ))}
        </select>
      </label>
      <button type="button" className="btn" onClick={add}>
        ＋ Add recurring
      </button>
    </div>
  );
}

/** The recurring templates below the invoice list: due markers, building drafts, adding. */
export function RecurringSection({ db, mutate, del }: RecurringSectionProps) {
  const today = toDayString();
  const clientName = useMemo(() => new Map(db.clients.map((c) => [c.id, c.name] as const)), [db.clients]);
  const latest = useRef(mutate);
  latest.current = mutate;
  const handlers = useMemo(
    () => ({
      build: (template: RecurringInvoice) => {
        let built: BuiltDraft | null = null;
        latest.current((draft) => {
          built = buildDraftFromTemplate(draft, template.id, toDayString());
        });
        showToast(buildToast(template, built));
      },
      remove: (id: RecordId) =>
        del((draft) => {
          draft.recurring = draft.recurring.filter((t) => t.id !== id);
        }, 'Delete this template'),
    }),
    [del],
  );

  return (
    <>
      <h2 className="screen-title" style={{ fontSize: 19, marginTop: 34 }}>
        Recurring invoices
      </h2>
      <p className="sub">{note}</p>
      <table className="grid recurring">
        <thead>
          <tr>
            <th>Description</th>
            <th>Client</th>
            <th className="num">Amount</th>
            <th>Cadence</th>
            <th>Next run</th>
            <th />
          </tr>
        </thead>
        <tbody>
          {db.recurring.length === 0 && (
            <tr>
              <td colSpan={6} className="empty">
                No recurring templates yet — add one for retainers.
              </td>
            </tr>
          )}
          {db.recurring.map((template) => (
            <TemplateRow
              key={template.id}
              template={template}
              clientName={clientName.get(template.clientId) ?? ''}
              currency={clientCurrency(db, template.clientId)}
              due={isRecurringDue(template, today)}
              build={handlers.build}
              remove={handlers.remove}
            />
          ))}
        </tbody>
      </table>
      <RecurringTemplateForm db={db} mutate={mutate} />
    </>
  );
}
