// Every step of an invoice's life after the builder. Each function works on the copy inside
// one change of the data set and looks the invoice up there: a vanished invoice changes nothing.
import { logActivity } from '../model/activity';
import { roundHalfUp, sumExact } from '../model/decimal';
import type { DataSet, EpochMs, Invoice, RecordId } from '../model/types';
import { invoiceBalance, isSettled } from './invoiceFigures';

function find(db: DataSet, id: RecordId): Invoice | undefined {
  return db.invoices.find((i) => i.id === id);
}

/** A draft becomes sent; `logged` is false for the context menu's entry, which writes no activity line. */
export function markInvoiceSent(db: DataSet, id: RecordId, logged = true): void {
  const invoice = find(db, id);
  if (!invoice || invoice.status !== 'draft') return;
  invoice.status = 'sent';
  if (logged) logActivity(db, 'invoice', `Invoice ${invoice.number} marked sent`);
}

/** Pays the whole balance of a sent invoice in one payment; it turns paid once settled. */
export function recordPayment(db: DataSet, id: RecordId, now: EpochMs = Date.now()): void {
  const invoice = find(db, id);
  if (!invoice || invoice.status !== 'sent') return;
  const amount = invoiceBalance(invoice);
  invoice.payments = [...(Array.isArray(invoice.payments) ? invoice.payments : []), { date: now, amount, method: 'manual', ref: '' }];
  if (isSettled(invoice)) invoice.status = 'paid';
  logActivity(db, 'invoice', `Payment recorded on ${invoice.number}`);
}

/**
 * The credit that "½ Credit" applies: half the balance rounded half up to whole units, at
 * least 1, and never more than the balance itself.
 */
export function halfCreditAmount(invoice: Invoice): number {
  const balance = invoiceBalance(invoice);
  return Math.min(balance, Math.max(1, roundHalfUp(balance / 2)));
}

/** Raises the credit note of a sent invoice that still has a balance; the status stays. */
export function applyHalfCredit(db: DataSet, id: RecordId): void {
  const invoice = find(db, id);
  if (!invoice || invoice.status !== 'sent' || invoiceBalance(invoice) <= 0) return;
  invoice.creditNote = sumExact([Number(invoice.creditNote ?? 0), halfCreditAmount(invoice)]);
  logActivity(db, 'invoice', `Credit note applied to ${invoice.number}`);
}

export function voidedMessage(number: string): string {
  return `Invoice ${number} voided — its entries are unbilled again`;
}

/**
 * Voids an invoice and hands back everything it billed: its entries, expenses and fixed fees
 * are unbilled again. The invoice keeps its number, payments, credit and lines. Returns the
 * number, or null when there was nothing to void.
 */
export function voidInvoice(db: DataSet, id: RecordId): string | null {
  const invoice = find(db, id);
  if (!invoice || invoice.status === 'void') return null;
  invoice.status = 'void';
  for (const entry of db.entries) if (entry.invoicedId === id) entry.invoicedId = null;
  for (const expense of db.expenses) if (expense.invoicedId === id) expense.invoicedId = null;
  for (const project of db.projects) if (project.fixedFeeInvoicedId === id) project.fixedFeeInvoicedId = null;
  logActivity(db, 'invoice', voidedMessage(invoice.number));
  return invoice.number;
}

export type LinkFlag = 'hideStripe' | 'hideUpi';

const linkName: Readonly<Record<LinkFlag, string>> = { hideStripe: 'Stripe', hideUpi: 'UPI' };

/** Flips one payment-link flag; returns the toast text, or null when the invoice is gone. */
export function toggleInvoiceLink(db: DataSet, id: RecordId, flag: LinkFlag): string | null {
  const invoice = find(db, id);
  if (!invoice) return null;
  const hidden = invoice[flag] !== true;
  invoice[flag] = hidden;
  const name = linkName[flag];
  logActivity(db, 'invoice', `Invoice ${invoice.number} ${hidden ? 'hides' : 'shows'} the ${name} link`);
  return hidden ? `${name} link hidden on ${invoice.number}. The PDF leaves it off.` : `${name} link back on ${invoice.number}.`;
}
