// The figures of one invoice, worked out where they are shown: nothing of this is stored.
import { sumExact } from '../model/decimal';
import { amountPaid } from '../model/invoiceTotals';
import type { Amount, EpochMs, Invoice } from '../model/types';

/** What is still owed: the total less payments and credits, never below 0. */
export function invoiceBalance(invoice: Invoice): Amount {
  return Math.max(0, sumExact([Number(invoice.total), -amountPaid(invoice)]));
}

/**
 * Payments and credits reach the total. An invoice whose total is 0 (or below) is settled at
 * once: there is nothing left to collect.
 */
export function isSettled(invoice: Invoice): boolean {
  return amountPaid(invoice) >= Number(invoice.total);
}

/** Sent, past its due moment and not settled. */
export function isOverdue(invoice: Invoice, now: EpochMs): boolean {
  return invoice.status === 'sent' && now > invoice.dueAt && !isSettled(invoice);
}

/** At least one payment, or a credit above 0. */
export function hasMoneyIn(invoice: Invoice): boolean {
  return (Array.isArray(invoice.payments) && invoice.payments.length > 0) || Number(invoice.creditNote ?? 0) > 0;
}

export interface StatusChip {
  text: string;
  className: string;
}

/**
 * The list's status chip: a void invoice shows VOID whatever it received, a draft DRAFT; else
 * settled beats overdue (PAID for a paid invoice, SETTLED otherwise), then OVERDUE, then the
 * status in capitals.
 */
export function statusChip(invoice: Invoice, now: EpochMs): StatusChip {
  const plain = { text: invoice.status.toUpperCase(), className: `chip ${invoice.status}` };
  if (invoice.status === 'void' || invoice.status === 'draft') return plain;
  if (isSettled(invoice)) return { text: invoice.status === 'paid' ? 'PAID' : 'SETTLED', className: 'chip paid' };
  if (isOverdue(invoice, now)) return { text: 'OVERDUE', className: 'chip overdue' };
  return plain;
}

/** Whether the row offers "Record payment" and "½ Credit": sent and not settled. */
export function isCollectable(invoice: Invoice): boolean {
  return invoice.status === 'sent' && !isSettled(invoice);
}
