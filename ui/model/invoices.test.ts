import { freeze, produce } from 'immer';
import { describe, expect, it } from 'vitest';
import { amountPaid, invoiceTotals, paymentLinks } from './invoiceTotals';
import { linesFromEntries } from './invoiceLines';
import { invoiceDueAt, newInvoice } from './newInvoice';
import { dataSet, entry, project } from './testing/builders';
import type { InvoiceLine } from './types';

const at = (y: number, m: number, d: number, h = 9) => new Date(y, m - 1, d, h).getTime();
const line = (amount: number): InvoiceLine => ({ description: 'x', hours: 1, rate: amount, amount });

describe('linesFromEntries', () => {
  const db = dataSet({
    projects: [
      project({ id: 'site', name: 'Site', rate: 50 }),
      project({ id: 'app', name: 'App', rate: 40.05, rateHistory: [{ from: '2024-03-10', rate: 60 }] }),
    ],
    entries: [
      entry({ id: 'a1', projectId: 'app', startedAt: at(2024, 3, 1), minutes: 30 }),
      entry({ id: 's1', projectId: 'site', startedAt: at(2024, 3, 2), minutes: 20 }),
      entry({ id: 's2', projectId: 'site', startedAt: at(2024, 3, 3), minutes: 20, note: 'call' }),
      entry({ id: 'a2', projectId: 'app', startedAt: at(2024, 3, 12), minutes: 60 }),
      entry({ id: 's3', projectId: 'site', startedAt: at(2024, 3, 4), minutes: 20 }),
      entry({ id: 'x', projectId: 'gone', startedAt: at(2024, 3, 4), minutes: 60 }),
    ],
  });

  it('groups by project and rate in data-set order, rounding hours and amounts exactly', () => {
    expect(linesFromEntries(db, ['s3', 'a2', 's1', 'a1', 's2'])).toEqual([
      { description: 'App (1 entry)', hours: 0.5, rate: 40.05, amount: 20.03 },
      { description: 'Site (3 entries)', hours: 0.75, rate: 50, amount: 37.5 },
      { description: 'App (1 entry)', hours: 1, rate: 60, amount: 60 },
    ]);
  });

  // A line bills its printed hours: hours to 2 decimals first, then x rate to the cent.
  it.each([
    ['one 10-minute step at 100', 10, 10, 100, 0.17, 17],
    ['one 7-minute step at 100', 7, 7, 100, 0.12, 12],
    ['three 7-minute steps at 100', 7, 21, 100, 0.35, 35],
    ['two 10-minute steps at 33.33', 10, 20, 33.33, 0.33, 11],
    ['three 7-minute steps at 0.3, a half cent rounding up', 7, 21, 0.3, 0.35, 0.11],
    ['one 1-minute step at 0.5', 1, 1, 0.5, 0.02, 0.01],
    ['an hour at 50 with the default step', 0, 60, 50, 1, 50],
  ])('%s (a %s-minute step, %s minutes at %s) gives hours %s and amount %s', (_, roundMinutes, minutes, rate, hours, amount) => {
    const steps = dataSet({
      settings: { ...dataSet().settings, roundMinutes },
      projects: [project({ id: 'p', name: 'P', rate })],
      entries: [entry({ id: 'e', projectId: 'p', minutes })],
    });
    const [projectLine] = linesFromEntries(steps, ['e']);
    const [flatLine] = linesFromEntries(steps, ['e'], 'flat');
    expect(projectLine).toMatchObject({ hours, rate, amount });
    expect(flatLine).toMatchObject({ hours, rate, amount });
  });

  it('names a group whose project is gone as plain work', () => {
    expect(linesFromEntries(db, ['x'])).toEqual([{ description: 'Work (1 entry)', hours: 1, rate: 0, amount: 0 }]);
  });

  it('flat mode gives one line per entry at the current rate', () => {
    expect(linesFromEntries(db, ['s2', 'a2', 'x'], 'flat')).toEqual([
      { description: 'call', hours: 0.25, rate: 50, amount: 12.5 },
      { description: 'App', hours: 1, rate: 40.05, amount: 40.05 },
      { description: 'Work', hours: 1, rate: 0, amount: 0 },
    ]);
  });

  it('inside a change, reads the entries and rates as the change has left them so far', () => {
    const frozen = freeze(db, true);
    const outside = linesFromEntries(frozen, ['s1', 'a1']);
    let untouched: unknown;
    let edited: unknown;
    const next = produce(frozen, (draft) => {
      untouched = linesFromEntries(draft, ['s1', 'a1']);
      draft.projects[0]!.rate = 80;
      const added = entry({ id: 'new', projectId: 'site', startedAt: at(2024, 3, 5), minutes: 40 });
      draft.entries.push(added);
      edited = linesFromEntries(draft, ['s1', 'a1', 'new']);
      // Reading froze nothing that the change may still edit.
      draft.entries[1]!.note = 'still a draft';
      added.note = 'added';
    });
    expect(untouched).toEqual(outside);
    expect(edited).toEqual([
      { description: 'App (1 entry)', hours: 0.5, rate: 40.05, amount: 20.03 },
      { description: 'Site (2 entries)', hours: 1, rate: 80, amount: 80 },
    ]);
    expect(next.entries[1]!.note).toBe('still a draft');
    expect(next.entries.at(-1)!.note).toBe('added');
  });

  it('ignores ids that are not entries', () => {
    expect(linesFromEntries(db, ['nope'])).toEqual([]);
  });
});

describe('invoiceTotals', () => {
  it.each([
    [[100.5, 200.25], 18, 300.75, 355],
    [[5.6, 5.6, 5.6, 8.2], 18, 25, 30],
    [[0.1, 0.2], 0, 0.3, 0],
    [[], 18, 0, 0],
    [[1000], 5, 1000, 1050],
  ])('lines %j at %s %% give subtotal %s and total %s', (amounts, tax, subtotal, total) => {
    expect(invoiceTotals(amounts.map(line), tax, 'VAT')).toEqual({ subtotal, total, taxLabel: 'VAT' });
  });
});

describe('payments', () => {
  it.each([
    [[100, 50], 25, 175],
    [[], undefined, 0],
    [[0.1, 0.2], 0, 0.3],
  ])('payments %j and credit %s have paid %s', (amounts, creditNote, paid) => {
    const payments = amounts.map((amount) => ({ date: 0, amount, method: 'manual' as const, ref: '' }));
    expect(amountPaid({ payments, creditNote })).toBe(paid);
  });

  it.each([
    [{}, { upiLink: 'upi://x', stripeLink: 'https://s' }, { upi: 'upi://x', stripe: 'https://s', any: true }],
    [{ hideUpi: true }, { upiLink: 'upi://x', stripeLink: 'https://s' }, { upi: '', stripe: 'https://s', any: true }],
    [{ hideStripe: true }, { stripeLink: 'https://s' }, { upi: '', stripe: '', any: false }],
    [{}, {}, { upi: '', stripe: '', any: false }],
  ])('paymentLinks(%j, %j)', (invoice, settings, links) => {
    expect(paymentLinks(invoice, { ...dataSet().settings, ...settings })).toEqual(links);
  });
});

describe('newInvoice', () => {
  const base = dataSet({
    projects: [project({ id: 'p1', name: 'Site', rate: 50 })],
    entries: [entry({ id: 'e1', minutes: 60 }), entry({ id: 'e2', minutes: 30 })],
  });

  it('numbers, dates and totals a draft from the settings', () => {
    const db = { ...base, settings: { ...base.settings, nextInvoiceNumber: 7, taxLabel: '', paymentTerms: 'Due now' } };
    const now = at(2024, 5, 10, 14);
    const invoice = newInvoice(db, 'c1', ['e1', 'e2'], 10, undefined, now);
    expect(invoice).toMatchObject({
      number: 'INV-2026-0007',
      clientId: 'c1',
      issuedAt: now,
      dueAt: now + 30 * 86_400_000,
      status: 'draft',
      payments: [],
      creditNote: 0,
      lines: [{ description: 'Site (2 entries)', hours: 1.5, rate: 50, amount: 75 }],
      subtotal: 75,
      taxRate: 10,
      taxLabel: 'GST',
      total: 83,
      notes: 'Due now',
    });
    expect(invoice.id).toMatch(/^[0-9a-z]{1,8}$/);
    expect(db.invoices).toEqual([]);
  });

  it('writes a counter of five digits whole and uses given lines', () => {
    const db = { ...base, settings: { ...base.settings, nextInvoiceNumber: 12345 } };
    const invoice = newInvoice(db, 'c1', [], 18, [line(100)]);
    expect(invoice.number).toBe('INV-2026-12345');
    expect([invoice.subtotal, invoice.total, invoice.taxLabel]).toEqual([100, 118, 'GST']);
  });

  it.each([
    // Spans that cross the spring and autumn clock changes of Berlin and New York.
    [at(2024, 3, 1, 10), 30],
    [at(2024, 10, 15, 10), 30],
    [at(2024, 3, 9, 23), 1],
    [at(2024, 12, 20, 8), 0],
  ])('is due dueDays calendar days later at the same local time', (issued, dueDays) => {
    const due = new Date(invoiceDueAt({ ...base.settings, dueDays }, issued));
    const expected = new Date(issued);
    expected.setDate(expected.getDate() + dueDays);
    expect(due.getTime()).toBe(expected.getTime());
  });
});
