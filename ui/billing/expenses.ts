// The rules of the expenses view: reading its form into a record, the head row's unbilled
// figure, a receipt's shown name, and the deletion that never removes a billed expense.
import { sumExact } from '../model/decimal';
import { newId } from '../model/ids';
import { clientCurrency } from '../model/projectCurrency';
import { readDecimal } from '../model/textFields';
import type { Amount, DataSet, EpochMs, Expense, RecordId } from '../model/types';

/** What the form holds when "＋ Add" is pressed; ids are empty when nothing is chosen. */
export interface ExpenseForm {
  clientId: RecordId;
  projectId: RecordId;
  /** The date input's text, "YYYY-MM-DD". */
  date: string;
  description: string;
  amount: string;
  billable: boolean;
  /** The recorded receipt name; empty when none was attached. */
  receipt: string;
}

export const expenseNeedsText = 'Expense needs a description and amount.';
export const expenseNeedsDateText = 'Pick a valid date for the expense.';

/**
 * Local midnight of the day a date text names: year, month and day split at "-", a missing
 * month or day counting as 1. Null for an empty text or one whose parts are not whole numbers,
 * which would otherwise store a moment that is not a number.
 */
export function expenseDay(text: string): EpochMs | null {
  const parts = text.trim().split('-');
  if (parts[0] === '' || parts.length > 3) return null;
  const [year, month = 1, day = 1] = parts.map((part) => (/^\d+$/.test(part) ? Number(part) : NaN));
  if (![year, month, day].every(Number.isFinite)) return null;
  const at = new Date(year!, month - 1, day);
  // Years below 100 would be read as 19xx by the Date constructor.
  at.setFullYear(year!);
  return at.getTime();
}

/**
 * The expense the form describes, or the refusal toast. A description of blanks and a negative
 * amount pass; an empty description, an amount of 0 or text that is not a number do not.
 */
export function expenseFromForm(db: DataSet, form: ExpenseForm): { expense: Expense } | { error: string } {
  const amount = readDecimal(form.amount);
  if (form.description === '' || amount === null || amount === 0) return { error: expenseNeedsText };
  const date = expenseDay(form.date);
  if (date === null) return { error: expenseNeedsDateText };
  const projectClient = db.projects.find((p) => p.id === form.projectId)?.clientId;
  const expense: Expense = {
    id: newId(db.expenses),
    clientId: form.clientId || projectClient || null,
    projectId: form.projectId || null,
    date,
    description: form.description,
    amount,
    billable: form.billable,
    ...(form.receipt !== '' ? { receiptName: form.receipt } : {}),
    invoicedId: null,
  };
  return { expense };
}

/** Billable and on no invoice: what the builder will bill and the badge counts. */
export function isUnbilledExpense(expense: Expense): boolean {
  return expense.billable === true && !expense.invoicedId;
}

export interface UnbilledExpenses {
  count: number;
  total: Amount;
  /** The currency the total is shown in: the form's client's, else the settings' one. */
  currency: string;
}

/**
 * The head row's figure: the unbilled expenses of the chosen client (all of them when none is
 * chosen), summed exactly into one amount whatever currencies their clients use.
 */
export function unbilledExpenses(db: DataSet, clientId: RecordId): UnbilledExpenses {
  const counted = db.expenses.filter((x) => isUnbilledExpense(x) && (clientId === '' || x.clientId === clientId));
  return {
    count: counted.length,
    total: sumExact(counted.map((x) => Number(x.amount))),
    currency: clientId === '' ? db.settings.currency : clientCurrency(db, clientId),
  };
}

// The receipt store names a file "<Unix seconds>_<cleaned name>".
const storedPrefix = /^\d{10}_/;

/** The receipt's file name as the user knows it: the stored name without the store's time prefix. */
export function receiptFileName(receiptName: string): string {
  return receiptName.replace(storedPrefix, '');
}

/**
 * The change that deletes an expense. It removes the expense only while it is still on no
 * invoice, so a deletion that raced an invoice never takes a billed expense off the books.
 */
export function removeUnbilledExpense(id: RecordId): (db: DataSet) => void {
  return (db) => {
    db.expenses = db.expenses.filter((x) => x.id !== id || !!x.invoicedId);
  };
}
