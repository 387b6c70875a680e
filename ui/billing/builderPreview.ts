// What the invoice builder shows for the picked entries, and the change that stores it.
import { appendInvoice } from '../model/invoiceCounter';
import { invoiceTotals, type InvoiceTotals } from '../model/invoiceTotals';
import { newInvoice } from '../model/newInvoice';
import { clientCurrency } from '../model/projectCurrency';
import { billedLines, unbilledExpensesOfClient } from '../model/unbilled';
import type { DataSet, Expense, Invoice, InvoiceLine, Percent, RecordId, TimeEntry } from '../model/types';
import { isFrozenValue } from '../model/frozen';

export interface BuilderPreview {
  /** The picked entries that can be billed, in the selection's order. */
  entries: TimeEntry[];
  /** The distinct clients of those entries' projects. */
  clientIds: RecordId[];
  /** The one client, or null when there are none or several. */
  clientId: RecordId | null;
  currency: string;
  /** Every billable, unbilled expense of the client. */
  expenses: Expense[];
  fixedProjectIds: RecordId[];
  lines: InvoiceLine[];
}

// One lookup per entries array: the store's arrays are frozen and never change.
const entryIndexes = new WeakMap<readonly TimeEntry[], Map<RecordId, TimeEntry>>();

function entryIndex(entries: readonly TimeEntry[]): Map<RecordId, TimeEntry> {
  let index = entryIndexes.get(entries);
  if (!index) {
    index = new Map();
    for (const entry of entries) if (!index.has(entry.id)) index.set(entry.id, entry);
    if (isFrozenValue(entries)) entryIndexes.set(entries, index);
  }
  return index;
}

function isBillable(entry: TimeEntry | undefined): entry is TimeEntry {
  return entry !== undefined && !entry.invoicedId && entry.billable === true;
}

export function builderPreview(db: DataSet, selected: ReadonlySet<RecordId>): BuilderPreview {
  const index = entryIndex(db.entries);
  const entries = [...selected].map((id) => index.get(id)).filter(isBillable);
  const clientOf = new Map(db.projects.map((p) => [p.id, p.clientId] as const));
  const clientIds = [...new Set(entries.map((e) => clientOf.get(e.projectId)).filter((c): c is RecordId => !!c))];
  const clientId = clientIds.length === 1 ? clientIds[0]! : null;
  const expenses = clientId === null ? [] : unbilledExpensesOfClient(db, clientId);
  const { lines, fixedProjectIds } = billedLines(db, entries, expenses);
  const currency = clientId === null ? db.settings.currency : clientCurrency(db, clientId);
  return { entries, clientIds, clientId, currency, expenses, fixedProjectIds, lines };
}

export function builderTotals(db: DataSet, lines: readonly InvoiceLine[], taxPercent: Percent): InvoiceTotals {
  return invoiceTotals(lines, taxPercent, db.settings.taxLabel || 'GST');
}

export interface DraftOptions {
  taxPercent: Percent;
  omitStripe: boolean;
  omitUpi: boolean;
  now?: number;
}

/**
 * Stores the previewed invoice inside the change `db` and marks everything it bills. Inside
 * the change it checks again that every entry, expense and fixed fee of the preview is still
 * unbilled, so a second click or a racing change never bills anything twice or takes a
 * second number: then nothing is written and null is returned.
 */
export function createDraftInvoice(db: DataSet, preview: BuilderPreview, options: DraftOptions): Invoice | null {
  const { clientId, lines } = preview;
  if (clientId === null || lines.length === 0) return null;
  const entryIds = new Set(preview.entries.map((e) => e.id));
  const expenseIds = new Set(preview.expenses.map((x) => x.id));
  const projectIds = new Set(preview.fixedProjectIds);
  const entries = db.entries.filter((e) => entryIds.has(e.id));
  const expenses = db.expenses.filter((x) => expenseIds.has(x.id));
  const projects = db.projects.filter((p) => projectIds.has(p.id));
  const stillUnbilled =
    entries.length === entryIds.size &&
    expenses.length === expenseIds.size &&
    projects.length === projectIds.size &&
    entries.every((e) => !e.invoicedId && e.billable === true) &&
    expenses.every((x) => !x.invoicedId) &&
    projects.every((p) => !p.fixedFeeInvoicedId);
  if (!stillUnbilled) return null;

  const invoice = newInvoice(db, clientId, [...entryIds], options.taxPercent, [...lines], options.now);
  if (options.omitStripe) invoice.hideStripe = true;
  if (options.omitUpi) invoice.hideUpi = true;
  appendInvoice(db, invoice);
  for (const entry of entries) entry.invoicedId = invoice.id;
  for (const expense of expenses) expense.invoicedId = invoice.id;
  for (const project of projects) project.fixedFeeInvoicedId = invoice.id;
  return invoice;
}
