import { produce } from 'immer';
import { describe, expect, it } from 'vitest';
import { entryValue } from '../model/rates';
import { client, dataSet, entry, expense, project } from '../model/testing/builders';
import type { DataSet, Invoice } from '../model/types';
import { builderPreview, builderTotals, createDraftInvoice, type BuilderPreview } from './builderPreview';

const at = (d: number, h = 9) => new Date(2024, 2, d, h).getTime();

function base(): DataSet {
  const db = dataSet({
    clients: [client({ id: 'c1', name: 'Acme', currency: '€' }), client({ id: 'c2', name: 'Beta' })],
    projects: [
      project({ id: 'site', clientId: 'c1', name: 'Site', rate: 80 }),
      project({ id: 'fee', clientId: 'c1', name: 'Logo', rate: 50, fixedFee: 1200 }),
      project({ id: 'other', clientId: 'c2', name: 'Other', rate: 60 }),
      project({ id: 'loose', clientId: '', name: 'Loose', rate: 40 }),
    ],
    entries: [
      entry({ id: 'e1', projectId: 'site', startedAt: at(1), minutes: 50 }),
      entry({ id: 'e2', projectId: 'site', startedAt: at(2), minutes: 40 }),
      entry({ id: 'f1', projectId: 'fee', startedAt: at(3), minutes: 120 }),
      entry({ id: 'o1', projectId: 'other', startedAt: at(4), minutes: 60 }),
      entry({ id: 'l1', projectId: 'loose', startedAt: at(5), minutes: 60 }),
      entry({ id: 'done', projectId: 'site', startedAt: at(6), invoicedId: 'old' }),
      entry({ id: 'free', projectId: 'site', startedAt: at(7), billable: false }),
    ],
    expenses: [
      expense({ id: 'x1', clientId: 'c1', description: 'Train', amount: 42.5 }),
      expense({ id: 'x2', clientId: 'c1', description: 'Prints', amount: '19.99' as unknown as number }),
      expense({ id: 'x3', clientId: 'c1', description: 'Billed', amount: 5, invoicedId: 'old' }),
      expense({ id: 'x4', clientId: 'c1', description: 'Own', amount: 5, billable: false }),
      expense({ id: 'x5', clientId: 'c2', description: 'Beta', amount: 7 }),
    ],
  });
  db.settings.invoicePrefix = 'INV-';
  db.settings.nextInvoiceNumber = 7;
  db.settings.dueDays = 14;
  db.settings.paymentTerms = 'Net 14';
  return db;
}

describe('builderPreview', () => {
  it('bills the fixed fee, the other hours and every open billable expense of the one client', () => {
    const preview = builderPreview(base(), new Set(['f1', 'e2', 'e1', 'done', 'free', 'missing']));
    expect(preview.entries.map((e) => e.id)).toEqual(['f1', 'e2', 'e1']);
    expect(preview.clientId).toBe('c1');
    expect(preview.currency).toBe('€');
    expect(preview.fixedProjectIds).toEqual(['fee']);
    expect(preview.lines).toEqual([
      { description: 'Fixed fee — Logo', hours: 0, rate: 1200, amount: 1200 },
      { description: 'Site (2 entries)', hours: 1.5, rate: 80, amount: 120 },
      { description: 'Expense: Train', hours: 1, rate: 42.5, amount: 42.5 },
      { description: 'Expense: Prints', hours: 1, rate: 19.99, amount: 19.99 },
    ]);
  });

  it('counts the clients of a mixed selection and bills no expenses then', () => {
    const preview = builderPreview(base(), new Set(['e1', 'o1']));
    expect(preview.clientIds).toEqual(['c1', 'c2']);
    expect(preview.clientId).toBeNull();
    expect(preview.expenses).toEqual([]);
  });

  it('previews the hours of entries without a client but names no client', () => {
    const preview = builderPreview(base(), new Set(['l1']));
    expect(preview.clientId).toBeNull();
    expect(preview.clientIds).toEqual([]);
    expect(preview.lines).toEqual([{ description: 'Loose (1 entry)', hours: 1, rate: 40, amount: 40 }]);
  });

  it('gives no lines for an empty or wholly unbillable selection', () => {
    expect(builderPreview(base(), new Set()).lines).toEqual([]);
    expect(builderPreview(base(), new Set(['done', 'free'])).lines).toEqual([]);
  });

  it('bills a project by the hour once its fixed fee is invoiced', () => {
    const db = produce(base(), (d) => void (d.projects[1]!.fixedFeeInvoicedId = 'old'));
    expect(builderPreview(db, new Set(['f1'])).lines[0]).toEqual({ description: 'Logo (1 entry)', hours: 2, rate: 50, amount: 100 });
  });

  it('a line bills its printed hours at its rate, while the views value its entries unrounded', () => {
    const db = produce(base(), (d) => void (d.settings.roundMinutes = 7));
    const ids = ['e1', 'e2'];
    const entries = db.entries.filter((e) => ids.includes(e.id));
    // 50 min bills 49 min and 40 min bills 42 min: 1.5166... h at 80, printed as 1.52 h.
    expect(entries.reduce((sum, e) => sum + entryValue(db, e), 0)).toBeCloseTo(121.3333, 4);
    expect(builderPreview(db, new Set(ids)).lines[0]).toEqual({ description: 'Site (2 entries)', hours: 1.52, rate: 80, amount: 121.6 });
  });

  it('totals round to whole units and carry the rounding into the tax; an empty field is 0 %', () => {
    const db = base();
    const lines = [{ description: 'x', hours: 1, rate: 100.4, amount: 100.4 }];
    expect(builderTotals(db, lines, 18)).toEqual({ subtotal: 100.4, total: 118, taxLabel: 'GST' });
    expect(builderTotals(db, lines, 0)).toEqual({ subtotal: 100.4, total: 100, taxLabel: 'GST' });
  });
});

describe('createDraftInvoice', () => {
  const create = (db: DataSet, preview: BuilderPreview, omit = { omitStripe: false, omitUpi: false }) => {
    let created: Invoice | null = null;
    const after = produce(db, (d) => void (created = createDraftInvoice(d, preview, { taxPercent: 10, ...omit, now: at(10) })));
    return { after, created: created as Invoice | null };
  };

  it('stores the previewed invoice, raises the counter and marks everything it bills', () => {
    const db = base();
    const preview = builderPreview(db, new Set(['f1', 'e1', 'e2']));
    const { after, created } = create(db, preview, { omitStripe: true, omitUpi: false });
    expect(created).not.toBeNull();
    const stored = after.invoices[0]!;
    expect(stored).toMatchObject({
      number: 'INV-0007',
      clientId: 'c1',
      status: 'draft',
      issuedAt: at(10),
      dueAt: at(24),
      payments: [],
      creditNote: 0,
      lines: preview.lines,
      subtotal: 1382.49,
      taxRate: 10,
      total: 1521,
      notes: 'Net 14',
      hideStripe: true,
    });
    expect('hideUpi' in stored).toBe(false);
    expect(after.settings.nextInvoiceNumber).toBe(8);
    expect(after.entries.filter((e) => e.invoicedId === stored.id).map((e) => e.id)).toEqual(['e1', 'e2', 'f1']);
    expect(after.expenses.filter((x) => x.invoicedId === stored.id).map((x) => x.id)).toEqual(['x1', 'x2']);
    expect(after.projects.find((p) => p.id === 'fee')!.fixedFeeInvoicedId).toBe(stored.id);
  });

  it('a second click on the same preview bills nothing twice and takes no second number', () => {
    const db = base();
    const preview = builderPreview(db, new Set(['e1']));
    const first = create(db, preview).after;
    const second = create(first, preview);
    expect(second.created).toBeNull();
    expect(second.after).toBe(first);
    expect(second.after.invoices).toHaveLength(1);
    expect(second.after.settings.nextInvoiceNumber).toBe(8);
  });

  it.each([
    ['an entry', (d: DataSet) => void (d.entries[0]!.invoicedId = 'racing')],
    ['an expense', (d: DataSet) => void (d.expenses[0]!.invoicedId = 'racing')],
    ['a fixed fee', (d: DataSet) => void (d.projects[1]!.fixedFeeInvoicedId = 'racing')],
    ['a deleted entry', (d: DataSet) => void d.entries.splice(0, 1)],
  ])('a change that billed %s since the preview leaves the set as it was', (_, race) => {
    const db = base();
    const preview = builderPreview(db, new Set(['e1', 'f1']));
    const raced = produce(db, race);
    const { after, created } = create(raced, preview);
    expect(created).toBeNull();
    expect(after).toBe(raced);
  });

  it('does nothing without exactly one client', () => {
    const db = base();
    for (const ids of [['l1'], ['e1', 'o1'], []]) {
      const { after, created } = create(db, builderPreview(db, new Set(ids)));
      expect(created).toBeNull();
      expect(after).toBe(db);
    }
  });
});
