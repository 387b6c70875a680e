import { addLocalDays } from './days';
import { newId } from './ids';
import { freeInvoiceCounter, invoiceNumberOf } from './invoiceCounter';
import { invoiceTotals } from './invoiceTotals';
import { linesFromEntries } from './invoiceLines';
import type { DataSet, EpochMs, Invoice, InvoiceLine, Percent, Settings } from './types';

/** The due moment: the same time of day, the settings' `dueDays` calendar days later. */
export function invoiceDueAt(settings: Settings, issuedAt: EpochMs): EpochMs {
  const dueDays = settings.dueDays === undefined ? 30 : Number(settings.dueDays);
  return addLocalDays(issuedAt, dueDays);
}

/**
 * A new draft invoice for a client, numbered by the free counter; stores nothing. Inside the
 * same change the caller appends it with `appendInvoice` and marks what it bills (entries,
 * expenses, fixed fees).
 */
export function newInvoice(
  db: DataSet,
  clientId: string,
  entryIds: readonly string[],
  taxPercent: Percent,
  lines?: InvoiceLine[],
  now: EpochMs = Date.now(),
): Invoice {
  const billed = lines ?? linesFromEntries(db, entryIds, 'project');
  const totals = invoiceTotals(billed, taxPercent, db.settings.taxLabel || 'GST');
  return {
    id: newId(db.invoices),
    number: invoiceNumberOf(db.settings, freeInvoiceCounter(db)),
    clientId,
    issuedAt: now,
    dueAt: invoiceDueAt(db.settings, now),
    status: 'draft',
    payments: [],
    creditNote: 0,
    lines: billed,
    subtotal: totals.subtotal,
    taxRate: taxPercent,
    taxLabel: totals.taxLabel,
    total: totals.total,
    notes: db.settings.paymentTerms,
  };
}
