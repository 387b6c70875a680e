import { linesFromEntries } from './invoiceLines';
import { readOnlySnapshot } from './snapshot';
import type { DataSet, Expense, InvoiceLine, TimeEntry } from './types';

export interface UnbilledLines {
  entryIds: string[];
  expenseIds: string[];
  lines: InvoiceLine[];
  /** Projects whose fixed fee these lines bill. */
  fixedProjectIds: string[];
}

function uninvoiced(record: { invoicedId?: string | null }): boolean {
  return record.invoicedId === null || record.invoicedId === undefined;
}

/** Billable entries not yet on an invoice, in data-set order. */
export function unbilledEntries(db: DataSet): TimeEntry[] {
  return db.entries.filter((e) => uninvoiced(e) && e.billable === true);
}

/** The client's billable entries not yet on an invoice, in data-set order. */
export function unbilledEntriesOfClient(db: DataSet, clientId: string): TimeEntry[] {
  const projectIds = new Set(db.projects.filter((p) => p.clientId === clientId).map((p) => p.id));
  return unbilledEntries(db).filter((e) => projectIds.has(e.projectId));
}

/** The client's billable expenses not yet on an invoice, in collection order. */
export function unbilledExpensesOfClient(db: DataSet, clientId: string): Expense[] {
  return db.expenses.filter((x) => x.clientId === clientId && x.billable === true && !x.invoicedId);
}

export interface BilledLines {
  lines: InvoiceLine[];
  /** Projects whose fixed fee these lines bill. */
  fixedProjectIds: string[];
}

/**
 * The lines that bill the given entries and expenses: a fixed-fee line per distinct project
 * (in order of first appearance) with an unbilled fixed fee, whose entries the fee covers;
 * hour lines for the other entries; then one line per expense.
 */
export function billedLines(db: DataSet, entries: readonly TimeEntry[], expenses: readonly Expense[]): BilledLines {
  let lines: InvoiceLine[] = [];
  let fixedProjectIds: string[] = [];
  if (entries.length > 0) {
    const projectById = new Map(db.projects.map((p) => [p.id, p] as const));
    const projectIds = [...new Set(entries.map((e) => e.projectId))];
    const fixed = projectIds
      .map((id) => projectById.get(id))
      .filter((p) => p !== undefined && Number(p.fixedFee ?? 0) !== 0 && !p.fixedFeeInvoicedId)
      .map((p) => p!);
    fixedProjectIds = fixed.map((p) => p.id);
    const byFee = new Set(fixedProjectIds);
    const rest = entries.filter((e) => !byFee.has(e.projectId)).map((e) => e.id);
    lines = [
      ...fixed.map((p) => {
        const fee = Number(p.fixedFee);
        return { description: `Fixed fee — ${p.name}`, hours: 0, rate: fee, amount: fee };
      }),
      ...(rest.length > 0 ? linesFromEntries(db, rest) : []),
    ];
  }
  const expenseLines = expenses.map((x) => {
    const amount = Number(x.amount);
    return { description: `Expense: ${x.description}`, hours: 1, rate: amount, amount };
  });
  return { lines: [...lines, ...expenseLines], fixedProjectIds };
}

/**
 * Everything of a client that is still unbilled, as invoice lines: a fixed-fee line per
 * project with an unbilled fixed fee and at least one unbilled entry (its entries are billed by
 * the fee), hour lines for the other entries, then one line per billable unbilled expense.
 */
export function unbilledLinesForClient(given: DataSet, clientId: string): UnbilledLines {
  // Only ids and new lines leave here, so the set is only read: inside a change, from one snapshot.
  const db = readOnlySnapshot(given);
  const entries = unbilledEntriesOfClient(db, clientId);
  const expenses = unbilledExpensesOfClient(db, clientId);
  const billed = billedLines(db, entries, expenses);
  return { entryIds: entries.map((e) => e.id), expenseIds: expenses.map((x) => x.id), ...billed };
}
