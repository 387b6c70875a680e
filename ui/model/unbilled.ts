import { linesFromEntries } from './invoiceLines';
import { readOnlySnapshot } from './snapshot';
import type { DataSet, InvoiceLine, TimeEntry } from './types';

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

/**
 * Everything of a client that is still unbilled, as invoice lines: a fixed-fee line per
 * project with an unbilled fixed fee and at least one unbilled entry (its entries are billed by
 * the fee), hour lines for the other entries, then one line per billable unbilled expense.
 */
export function unbilledLinesForClient(given: DataSet, clientId: string): UnbilledLines {
  // Only ids and new lines leave here, so the set is only read: inside a change, from one snapshot.
  const db = readOnlySnapshot(given);
  const entries = unbilledEntriesOfClient(db, clientId);
  const entryIds = entries.map((e) => e.id);
  const expenses = db.expenses.filter((x) => x.clientId === clientId && x.billable === true && !x.invoicedId);
  const expenseIds = expenses.map((x) => x.id);

  let lines: InvoiceLine[] = [];
  let fixedProjectIds: string[] = [];
  if (entries.length > 0) {
    const projectIds = [...new Set(entries.map((e) => e.projectId))];
    const fixed = projectIds
      .map((id) => db.projects.find((p) => p.id === id))
      .filter((p) => p !== undefined && Number(p.fixedFee ?? 0) !== 0 && !p.fixedFeeInvoicedId)
      .map((p) => p!);
    fixedProjectIds = fixed.map((p) => p.id);
    if (fixed.length === 0) {
      lines = linesFromEntries(db, entryIds);
    } else {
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
  }
  const expenseLines = expenses.map((x) => {
    const amount = Number(x.amount);
    return { description: `Expense: ${x.description}`, hours: 1, rate: amount, amount };
  });
  return { entryIds, expenseIds, lines: [...lines, ...expenseLines], fixedProjectIds };
}
