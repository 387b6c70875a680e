// The one counter that numbers every invoice (builder, recurring drafts, converted estimates).
// An invoice number is a promise to the client and the tax office that it is never given twice,
// so the counter read from a stored set must be a usable whole number, and each creator skips a
// number that an invoice already carries (a counter edited by hand, or a set restored from an
// older backup, can lag behind the invoices).
import type { DataSet, Invoice, Settings } from './types';

/** A counter that can number an invoice: a whole number of at least 1. */
export function isInvoiceCounter(value: unknown): value is number {
  return typeof value === 'number' && Number.isSafeInteger(value) && value >= 1;
}

/** The settings' prefix followed by the counter padded with zeros to 4 digits. */
export function invoiceNumberOf(settings: Settings, counter: number): string {
  return `${settings.invoicePrefix}${String(counter).padStart(4, '0')}`;
}

/** The counter written in an invoice number after the prefix, or null when it holds none. */
function counterIn(number: unknown, prefix: string): number | null {
  if (typeof number !== 'string' || !number.startsWith(prefix)) return null;
  const digits = number.slice(prefix.length);
  if (!/^\d+$/.test(digits)) return null;
  const counter = Number(digits);
  return Number.isSafeInteger(counter) ? counter : null;
}

/** The counter after the highest invoice number with the settings' prefix; 1 when none has it. */
export function counterAfterInvoices(settings: Settings, invoices: readonly Invoice[]): number {
  const prefix = String(settings.invoicePrefix);
  let highest = 0;
  for (const invoice of invoices) highest = Math.max(highest, counterIn(invoice.number, prefix) ?? 0);
  return highest + 1;
}

/** The settings with a usable counter: the same object when it has one. */
export function withInvoiceCounter(settings: Settings, invoices: readonly Invoice[]): Settings {
  if (isInvoiceCounter(settings.nextInvoiceNumber)) return settings;
  return { ...settings, nextInvoiceNumber: counterAfterInvoices(settings, invoices) };
}

/** The counter the next invoice takes: the settings' counter moved past every number in use. */
export function freeInvoiceCounter(db: DataSet): number {
  const taken = new Set(db.invoices.map((invoice) => invoice.number));
  let counter = withInvoiceCounter(db.settings, db.invoices).nextInvoiceNumber;
  while (taken.has(invoiceNumberOf(db.settings, counter))) counter += 1;
  return counter;
}

/**
 * Appends a new invoice, numbered from `freeInvoiceCounter` of the same set, inside the
 * caller's change, and moves the counter past every number then in use; it never goes down.
 */
export function appendInvoice(db: DataSet, invoice: Invoice): void {
  db.invoices.push(invoice);
  db.settings.nextInvoiceNumber = freeInvoiceCounter(db);
}
