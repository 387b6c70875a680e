import { produce } from 'immer';
import { describe, expect, it } from 'vitest';
import { normalizeDataSet } from '../model/normalize';
import { client, entry, project } from '../model/testing/builders';
import type { DataSet, Estimate, Invoice } from '../model/types';
import { builderPreview, createDraftInvoice } from './builderPreview';
import { convertEstimateToInvoice } from './estimateRules';
import { buildDraftFromTemplate } from './recurringRules';
import { invoice } from './testing/invoices';
import { recurringTemplate } from './testing/recurring';

const now = new Date(2026, 5, 10, 9).getTime();
const today = '2026-06-10';

const estimate = (id: string): Estimate => ({
  id,
  number: `EST-2026-${id}`,
  clientId: 'c1',
  issuedAt: now,
  status: 'accepted',
  lines: [{ description: 'Workshop', hours: 1, rate: 100, amount: 100 }],
  subtotal: 100,
  taxRate: 0,
  taxLabel: 'Tax',
  total: 100,
  notes: '',
});

/** A set to bill from three times over by each creator, with the given counter and invoices. */
function billable(counter: unknown, invoices: Invoice[] = []): DataSet {
  return normalizeDataSet({
    clients: [client({ id: 'c1' })],
    projects: [project({ id: 'p1', rate: 100 })],
    entries: ['e1', 'e2', 'e3'].map((id) => entry({ id, projectId: 'p1' })),
    estimates: ['s1', 's2', 's3'].map(estimate),
    recurring: ['t1', 't2', 't3'].map((id) => recurringTemplate({ id, amount: 100, nextRun: today })),
    invoices,
    settings: { invoicePrefix: 'INV-2026-', nextInvoiceNumber: counter },
  });
}

type Creator = (db: DataSet, n: number) => Invoice | null;

const creators: [string, Creator][] = [
  ['the invoice builder', (db, n) => createDraftInvoice(db, builderPreview(db, new Set([`e${n}`])), { taxPercent: 0, omitStripe: false, omitUpi: false, now })],
  ['a recurring draft', (db, n) => buildDraftFromTemplate(db, `t${n}`, today, now)?.invoice ?? null],
  ['an estimate conversion', (db, n) => convertEstimateToInvoice(db, `s${n}`, now)],
];

function create(db: DataSet, creator: Creator, n: number): { after: DataSet; number: string | undefined } {
  let made: Invoice | null = null;
  const after = produce(db, (draft) => void (made = creator(draft, n)));
  return { after: normalizeDataSet(after), number: (made as Invoice | null)?.number };
}

describe.each(creators)('%s', (_, creator) => {
  it('skips the numbers that existing invoices already have', () => {
    const db = billable(3, [invoice({ id: 'a', number: 'INV-2026-0003' }), invoice({ id: 'b', number: 'INV-2026-0004' }), invoice({ id: 'c', number: 'INV-2026-0006' })]);
    const first = create(db, creator, 1);
    expect(first.number).toBe('INV-2026-0005');
    expect(first.after.settings.nextInvoiceNumber).toBe(7);
    const second = create(first.after, creator, 2);
    expect(second.number).toBe('INV-2026-0007');
    expect(second.after.settings.nextInvoiceNumber).toBe(8);
  });

  it.each<[string, unknown]>([
    ['text', 'abc'],
    ['null', null],
    ['negative', -3],
    ['a fraction', 0.5],
  ])('numbers three drafts in a row one after another from a counter of %s', (_, counter) => {
    let db = billable(counter, [invoice({ id: 'old', number: 'INV-2026-0009' })]);
    const numbers: (string | undefined)[] = [];
    for (const n of [1, 2, 3]) {
      const made = create(db, creator, n);
      numbers.push(made.number);
      db = made.after;
    }
    expect(numbers).toEqual(['INV-2026-0010', 'INV-2026-0011', 'INV-2026-0012']);
    expect(db.settings.nextInvoiceNumber).toBe(13);
  });
});
