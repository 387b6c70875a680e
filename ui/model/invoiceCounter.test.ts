import { describe, expect, it } from 'vitest';
import { invoice } from '../billing/testing/invoices';
import { normalizeChange, normalizeDataSet } from './normalize';
import { dataSet } from './testing/builders';
import type { DataSet } from './types';

const numbered = (...numbers: unknown[]) => numbers.map((number, i) => invoice({ id: `i${i}`, number: number as string }));

// Invoices under the current prefix up to 12, one under another prefix, and numbers that hold
// no counter after the prefix.
const invoices = numbered('INV-2026-0004', 'INV-2026-0012', 'OLD-0099', 'INV-2026-12a', 'INV-2026-', 7, null);

describe('normalising the invoice counter', () => {
  it.each<[string, unknown]>([
    ['text', 'abc'],
    ['a number as text', '7'],
    ['null', null],
    ['a negative', -3],
    ['a fraction', 2.5],
    ['NaN', Number.NaN],
    ['Infinity', Number.POSITIVE_INFINITY],
    ['0', 0],
    ['a boolean', true],
  ])('continues a counter of %s after the highest number with the prefix, or at 1', (_, counter) => {
    const withInvoices = normalizeDataSet({ invoices, settings: { invoicePrefix: 'INV-2026-', nextInvoiceNumber: counter } });
    expect(withInvoices.settings.nextInvoiceNumber).toBe(13);
    const without = normalizeDataSet({ invoices: numbered('OLD-0099'), settings: { invoicePrefix: 'INV-2026-', nextInvoiceNumber: counter } });
    expect(without.settings.nextInvoiceNumber).toBe(1);
  });

  it.each([1, 5, 12345])('keeps the whole counter %s as it is', (counter) => {
    const db = normalizeDataSet({ invoices, settings: { invoicePrefix: 'INV-2026-', nextInvoiceNumber: counter } });
    expect(db.settings.nextInvoiceNumber).toBe(counter);
  });

  it('mends a counter that a change spoils, and leaves alone a change that keeps a whole one', () => {
    const previous = normalizeDataSet({ invoices, settings: { invoicePrefix: 'INV-2026-', nextInvoiceNumber: 13 } });
    const spoiled: DataSet = { ...previous, settings: { ...previous.settings, nextInvoiceNumber: null as unknown as number } };
    expect(normalizeChange(previous, spoiled).settings.nextInvoiceNumber).toBe(13);
    const kept: DataSet = { ...previous, settings: { ...previous.settings, taxRate: 5 } };
    expect(normalizeChange(previous, kept)).toBe(kept);
  });

  it('gives a fresh data set the counter 1', () => {
    expect(dataSet().settings.nextInvoiceNumber).toBe(1);
  });
});
