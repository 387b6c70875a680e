import { roundWithPercent, sumExact } from './decimal';
import type { Amount, Invoice, InvoiceLine, Percent, Settings } from './types';

export interface InvoiceTotals {
  /** Sum of the line amounts, unrounded. */
  subtotal: Amount;
  /** Subtotal with tax, rounded half up to whole currency units. */
  total: Amount;
  taxLabel: string;
}

export interface PaymentLinks {
  upi: string;
  stripe: string;
  /** At least one link is not empty. */
  any: boolean;
}

export function invoiceTotals(lines: readonly InvoiceLine[], taxPercent: Percent, taxLabel: string): InvoiceTotals {
  const subtotal = sumExact(lines.map((line) => Number(line.amount)));
  return { subtotal, total: roundWithPercent(subtotal, Number(taxPercent), 0), taxLabel };
}

/** Payments plus the credit note; a credit counts as paid. */
export function amountPaid(invoice: Pick<Invoice, 'payments' | 'creditNote'>): Amount {
  const payments = Array.isArray(invoice.payments) ? invoice.payments.map((p) => Number(p.amount)) : [];
  return sumExact([...payments, Number(invoice.creditNote ?? 0)]);
}

export function paymentLinks(invoice: Pick<Invoice, 'hideUpi' | 'hideStripe'>, settings: Settings): PaymentLinks {
  const upi = invoice.hideUpi === true ? '' : (settings.upiLink ?? '');
  const stripe = invoice.hideStripe === true ? '' : (settings.stripeLink ?? '');
  return { upi, stripe, any: upi !== '' || stripe !== '' };
}
