// Estimates: their own number series, the builder's priced lines and totals, the saving change,
// and the status steps up to the conversion into a draft invoice. Each change works on the copy
// inside one change of the data set and looks its estimate up there, so a second click or a
// second window of the same data finds the estimate already moved on and changes nothing.
import { roundProduct } from '../model/decimal';
import { newId } from '../model/ids';
import { appendInvoice } from '../model/invoiceCounter';
import { invoiceTotals, type InvoiceTotals } from '../model/invoiceTotals';
import { newInvoice } from '../model/newInvoice';
import type { Persona } from '../model/personas';
import { numberOrZero } from '../model/textFields';
import type { Amount, DataSet, EpochMs, Estimate, EstimateStatus, Invoice, InvoiceLine, Percent, RecordId, Settings } from '../model/types';

/** One line of the builder as typed: the quantity and rate are the number fields' texts. */
export interface EstimateLineInput {
  description: string;
  quantity: string;
  rate: string;
}

export const blankEstimateLine: EstimateLineInput = { description: '', quantity: '1', rate: '0' };

/** The persona's name of one estimate: its list title without the trailing "s" ("Quote"). */
export function estimateNoun(persona: Persona): string {
  return persona.estimate.title.replace(/s$/, '');
}

/**
 * Quantity x rate of a typed line, computed exactly and rounded half up to the cent, as every
 * invoice line is (3 x 19.99 is 59.97, 1.5 x 33.333 is 50); an empty field counts 0.
 */
export function estimateLineAmount(line: EstimateLineInput): Amount {
  return roundProduct(numberOrZero(line.quantity), numberOrZero(line.rate), 2);
}

/** The lines that go into the estimate: a description and a quantity above 0. */
export function pricedLines(lines: readonly EstimateLineInput[]): InvoiceLine[] {
  return lines
    .filter((line) => line.description.trim() !== '' && numberOrZero(line.quantity) > 0)
    .map((line) => ({
      description: line.description.trim(),
      hours: numberOrZero(line.quantity),
      rate: numberOrZero(line.rate),
      amount: estimateLineAmount(line),
    }));
}

export function estimateTaxLabel(settings: Settings): string {
  return settings.taxLabel || 'Tax';
}

/** Subtotal of the priced lines and the total with tax in whole units, halves up. */
export function estimateTotals(settings: Settings, lines: readonly InvoiceLine[], taxPercent: Percent): InvoiceTotals {
  return invoiceTotals(lines, taxPercent, estimateTaxLabel(settings));
}

/** The next value of the estimate counter; absent (or unusable) reads as 1. */
export function estimateCounter(settings: Settings): number {
  const counter = Number(settings.nextEstimateNumber ?? 1);
  return Number.isInteger(counter) && counter >= 1 ? counter : 1;
}

/** "EST-" + the year + "-" + the counter padded to at least 3 digits. */
export function estimateNumber(counter: number, year: number): string {
  return `EST-${year}-${String(counter).padStart(3, '0')}`;
}

export interface EstimateDraft {
  clientId: RecordId;
  lines: readonly EstimateLineInput[];
  taxPercent: Percent;
}

/**
 * Appends the estimate of the builder's priced lines inside the change `db` and takes the next
 * number of the estimate series. Null, changing nothing, without a client or with a subtotal of 0.
 */
export function saveEstimate(db: DataSet, draft: EstimateDraft, now: EpochMs = Date.now()): Estimate | null {
  const lines = pricedLines(draft.lines);
  const totals = estimateTotals(db.settings, lines, draft.taxPercent);
  if (!db.clients.some((c) => c.id === draft.clientId) || totals.subtotal === 0) return null;
  const counter = estimateCounter(db.settings);
  const estimate: Estimate = {
    id: newId(db.estimates),
    number: estimateNumber(counter, new Date(now).getFullYear()),
    clientId: draft.clientId,
    issuedAt: now,
    status: 'draft',
    lines,
    subtotal: totals.subtotal,
    taxRate: draft.taxPercent,
    taxLabel: totals.taxLabel,
    total: totals.total,
    notes: db.settings.paymentTerms,
  };
  db.estimates.push(estimate);
  db.settings.nextEstimateNumber = counter + 1;
  return estimate;
}

export type EstimateStep = 'send' | 'accept' | 'decline';

const steps: Readonly<Record<EstimateStep, { from: EstimateStatus; to: EstimateStatus }>> = {
  send: { from: 'draft', to: 'sent' },
  accept: { from: 'sent', to: 'accepted' },
  decline: { from: 'sent', to: 'declined' },
};

/** Moves the estimate one status on; an estimate that is gone or elsewhere stays as it is. */
export function moveEstimate(db: DataSet, id: RecordId, step: EstimateStep): boolean {
  const estimate = db.estimates.find((e) => e.id === id);
  const { from, to } = steps[step];
  if (!estimate || estimate.status !== from) return false;
  estimate.status = to;
  return true;
}

/** Only estimates that were never accepted or declined can be deleted. */
export function isDeletableEstimate(estimate: Estimate): boolean {
  return estimate.status === 'draft' || estimate.status === 'sent';
}

/** The deleting change: removes the estimate while it is still draft or sent. */
export function removeEstimate(id: RecordId): (db: DataSet) => void {
  return (db) => {
    db.estimates = db.estimates.filter((e) => e.id !== id || !isDeletableEstimate(e));
  };
}

/**
 * Turns an accepted estimate into a draft invoice with its lines and totals unchanged, taking
 * the next invoice number. The check that the estimate is still accepted runs inside the
 * change, so converting twice makes one invoice and takes one number: the second returns null.
 */
export function convertEstimateToInvoice(db: DataSet, id: RecordId, now: EpochMs = Date.now()): Invoice | null {
  const estimate = db.estimates.find((e) => e.id === id);
  if (!estimate || estimate.status !== 'accepted') return null;
  const lines = (Array.isArray(estimate.lines) ? estimate.lines : []).map((line) => ({ ...line }));
  const invoice: Invoice = {
    ...newInvoice(db, estimate.clientId, [], estimate.taxRate, lines, now),
    subtotal: estimate.subtotal,
    taxLabel: estimate.taxLabel,
    total: estimate.total,
  };
  appendInvoice(db, invoice);
  estimate.status = 'converted';
  return invoice;
}

export function convertedToast(persona: Persona): string {
  return `Converted to ${persona.invoiceNoun.toLowerCase()} draft — see Invoices.`;
}
