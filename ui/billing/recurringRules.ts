// Recurring invoice templates: adding one from the form, and building the draft invoice of a
// due template. The build looks the template up inside its change and checks there that it is
// still due and that everything a tracked draft bills is still unbilled, so a second click or
// a second window of the same data never builds twice, bills time twice or takes a number.
import { logActivity } from '../model/activity';
import { advanceRecurring, isRecurringDue, nextRunDate } from '../model/cadence';
import { newId } from '../model/ids';
import { appendInvoice } from '../model/invoiceCounter';
import { newInvoice } from '../model/newInvoice';
import { readDecimal } from '../model/textFields';
import type { CadenceUnit, DataSet, DayText, EpochMs, Invoice, InvoiceLine, RecordId, RecurringInvoice } from '../model/types';
import { unbilledLinesForClient } from '../model/unbilled';

export interface RecurringForm {
  clientId: RecordId;
  description: string;
  kind: 'fixed' | 'tracked';
  amount: string;
  every: string;
  unit: CadenceUnit;
  lastDayOfMonth: boolean;
  /** "" for never, else 3, 6, 12 or 24 as text. */
  endAfter: string;
}

/** The period field as a whole number: decimals dropped, 1 for anything not a number or below 1. */
export function periodCount(text: string): number {
  const value = Math.trunc(Number.parseFloat(text));
  return Number.isFinite(value) && value >= 1 ? value : 1;
}

/**
 * Appends the form's template inside the change `db`, first running one period after today.
 * Returns the toast: the refusal, or the saved message of its kind.
 */
export function addRecurringTemplate(db: DataSet, form: RecurringForm, today: DayText): string {
  const description = form.description.trim();
  if (!db.clients.some((c) => c.id === form.clientId) || description === '') return 'Fill client and description.';
  const amount = readDecimal(form.amount);
  const tracked = form.kind === 'tracked';
  if (!tracked && (amount === null || amount === 0)) return 'Add an amount, or switch to tracked time.';
  const every = periodCount(form.every);
  const lastDayOfMonth = form.unit === 'months' && form.lastDayOfMonth;
  const template: RecurringInvoice = {
    id: newId(db.recurring),
    clientId: form.clientId,
    description,
    amount: tracked ? 0 : amount!,
    cadenceMonths: form.unit === 'months' ? every : 1,
    cadenceUnit: form.unit,
    cadenceEvery: every,
    lastDayOfMonth,
    kind: form.kind,
    nextRun: nextRunDate(today, { unit: form.unit, every }, lastDayOfMonth),
    active: true,
    builtCount: 0,
    completed: false,
  };
  const endAfter = Number(form.endAfter);
  if ([3, 6, 12, 24].includes(endAfter)) template.endAfter = endAfter;
  db.recurring.push(template);
  return tracked
    ? "Recurring template saved. It will fill a draft from that client's unbilled time when due."
    : 'Recurring template saved.';
}

export function isTrackedTemplate(template: RecurringInvoice): boolean {
  return template.kind === 'tracked';
}

export interface BuiltDraft {
  invoice: Invoice;
  /** Entries the draft bills (its expenses are not counted). */
  entryCount: number;
}

/**
 * Builds the draft invoice of a due template inside the change `db`: for a tracked template
 * from the client's unbilled entries, open fixed fees and billable expenses, all marked billed
 * by it; for a fixed one a single line of the amount. The template then advances past today.
 * Null, changing nothing, when the template is gone or not due, or a tracked one has nothing
 * to bill.
 */
export function buildDraftFromTemplate(db: DataSet, id: RecordId, today: DayText, now: EpochMs = Date.now()): BuiltDraft | null {
  const index = db.recurring.findIndex((t) => t.id === id);
  const template = db.recurring[index];
  if (!template || !isRecurringDue(template, today)) return null;
  let lines: InvoiceLine[];
  let billed = { entryIds: [] as string[], expenseIds: [] as string[], fixedProjectIds: [] as string[] };
  if (isTrackedTemplate(template)) {
    // Read from this change's own set: what another change billed meanwhile is not offered again.
    const unbilled = unbilledLinesForClient(db, template.clientId);
    if (unbilled.lines.length === 0) return null;
    lines = unbilled.lines;
    billed = unbilled;
  } else {
    const amount = Number(template.amount);
    const value = Number.isFinite(amount) ? amount : 0;
    lines = [{ description: template.description, hours: 0, rate: value, amount: value }];
  }
  const taxPercent = db.settings.taxRate === undefined ? 18 : Number(db.settings.taxRate);
  const invoice = newInvoice(db, template.clientId, billed.entryIds, taxPercent, lines, now);
  appendInvoice(db, invoice);
  const entryIds = new Set(billed.entryIds);
  const expenseIds = new Set(billed.expenseIds);
  const projectIds = new Set(billed.fixedProjectIds);
  for (const entry of db.entries) if (entryIds.has(entry.id)) entry.invoicedId = invoice.id;
  for (const expense of db.expenses) if (expenseIds.has(expense.id)) expense.invoicedId = invoice.id;
  for (const project of db.projects) if (projectIds.has(project.id)) project.fixedFeeInvoicedId = invoice.id;
  db.recurring[index] = advanceRecurring(template, today);
  logActivity(db, 'invoice', `Draft created from template "${template.description}"`, now);
  return { invoice, entryCount: billed.entryIds.length };
}

/** The toast after a click on "Build draft". */
export function buildToast(template: RecurringInvoice, built: BuiltDraft | null): string {
  const tracked = isTrackedTemplate(template);
  if (!built) return tracked ? 'Nothing unbilled for that client yet — the template still waits.' : 'Could not build that draft.';
  const { number } = built.invoice;
  if (!tracked) return `Draft ${number} created from "${template.description}" — review the lines, then send. Nothing sends itself.`;
  const n = built.entryCount;
  return `Draft ${number} created from ${n} unbilled entr${n === 1 ? 'y' : 'ies'} — review the lines, then send. Nothing sends itself.`;
}
