import { describe, expect, it } from 'vitest';
import { sumExact } from '../model/decimal';
import { client, dataSet } from '../model/testing/builders';
import type { DataSet, Estimate, EstimateStatus } from '../model/types';
import {
  convertEstimateToInvoice,
  estimateLineAmount,
  estimateNumber,
  moveEstimate,
  pricedLines,
  removeEstimate,
  saveEstimate,
  type EstimateLineInput,
  type EstimateStep,
} from './estimateRules';

const at2026 = new Date(2026, 5, 10, 9).getTime();
const line = (description: string, quantity: string, rate: string): EstimateLineInput => ({ description, quantity, rate });

function withClient(settings: Record<string, unknown> = {}): DataSet {
  const db = dataSet({ clients: [client({ id: 'c1', name: 'Acme' })] });
  Object.assign(db.settings, settings);
  return db;
}

function estimate(fields: Partial<Estimate> & { id: string }): Estimate {
  return {
    number: `EST-2026-${fields.id}`,
    clientId: 'c1',
    issuedAt: at2026,
    status: 'accepted',
    lines: [{ description: 'Workshop', hours: 3, rate: 19.99, amount: 59.97 }],
    subtotal: 59.97,
    taxRate: 10,
    taxLabel: 'VAT',
    total: 66,
    notes: 'Old terms',
    ...fields,
  };
}

describe('estimate numbering', () => {
  it.each([
    [1, 2026, 'EST-2026-001'],
    [14, 2026, 'EST-2026-014'],
    [15, 2027, 'EST-2027-015'],
    [1000, 2026, 'EST-2026-1000'],
  ])('counter %i in %i is %s', (counter, year, number) => {
    expect(estimateNumber(counter, year)).toBe(number);
  });

  it.each([
    [undefined, 'EST-2026-001', 2],
    [7, 'EST-2026-007', 8],
    ['x', 'EST-2026-001', 2],
  ])('saving with the counter %j takes %s and leaves %i', (counter, number, next) => {
    const db = withClient({ nextEstimateNumber: counter, nextInvoiceNumber: 5 });
    expect(saveEstimate(db, { clientId: 'c1', lines: [line('Design', '1', '100')], taxPercent: 0 }, at2026)!.number).toBe(number);
    expect(db.settings.nextEstimateNumber).toBe(next);
    expect(db.settings.nextInvoiceNumber).toBe(5);
  });

  it('keeps counting across a new year', () => {
    const db = withClient({ nextEstimateNumber: 15 });
    const saved = saveEstimate(db, { clientId: 'c1', lines: [line('Design', '1', '1')], taxPercent: 0 }, new Date(2027, 0, 2).getTime());
    expect(saved!.number).toBe('EST-2027-015');
  });
});

describe('saving an estimate', () => {
  it('keeps only priced lines, with exact amounts and the rounded total', () => {
    const db = withClient({ taxLabel: '', paymentTerms: 'Net 14' });
    const lines = [
      line('Workshop', '3', '19.99'),
      line('  Travel  ', '1.1', '1.1'),
      line('Free of charge', '0', '500'),
      line('', '2', '40'),
      line('   ', '1', '40'),
    ];
    const saved = saveEstimate(db, { clientId: 'c1', lines, taxPercent: 18 }, at2026)!;
    expect(saved).toMatchObject({
      clientId: 'c1',
      issuedAt: at2026,
      status: 'draft',
      lines: [
        { description: 'Workshop', hours: 3, rate: 19.99, amount: 59.97 },
        { description: 'Travel', hours: 1.1, rate: 1.1, amount: 1.21 },
      ],
      subtotal: 61.18,
      taxRate: 18,
      taxLabel: 'Tax',
      total: 72,
      notes: 'Net 14',
    });
    expect(db.estimates).toEqual([saved]);
  });

  it.each([
    ['2 x 150 and 1.5 x 100 at 18 %', [line('A', '2', '150'), line('B', '1.5', '100')], 18, 450, 531],
    ['an empty tax field', [line('A', '1', '99.5')], 0, 99.5, 100],
    ['a negative line that leaves a balance', [line('A', '1', '100'), line('Discount', '1', '-20')], 0, 80, 80],
  ])('%s: subtotal %s, total %s', (_, lines, taxPercent, subtotal, total) => {
    const saved = saveEstimate(withClient({ taxLabel: 'GST' }), { clientId: 'c1', lines, taxPercent }, at2026)!;
    expect(saved).toMatchObject({ subtotal, total, taxLabel: 'GST' });
  });

  it.each([
    ['no client', '', [line('A', '1', '10')]],
    ['a client that is gone', 'c9', [line('A', '1', '10')]],
    ['no priced line', 'c1', [line('', '1', '10'), line('A', '0', '10')]],
    ['a subtotal of 0', 'c1', [line('A', '1', '10'), line('B', '1', '-10')]],
  ])('%s saves nothing and takes no number', (_, clientId, lines) => {
    const db = withClient();
    expect(saveEstimate(db, { clientId, lines, taxPercent: 18 }, at2026)).toBeNull();
    expect(db.estimates).toEqual([]);
    expect(db.settings.nextEstimateNumber).toBeUndefined();
  });

  it.each([
    ['a product with parts of a cent', '1.5', '33.333', 50],
    ['a half cent', '3', '0.335', 1.01],
    ['a negative half cent', '1', '-0.125', -0.12],
    ['whole cents', '3', '19.99', 59.97],
  ])('bills %s as quantity × rate rounded half up to the cent (%s × %s = %s)', (_, quantity, rate, amount) => {
    expect(pricedLines([line('A', quantity, rate)])).toEqual([{ description: 'A', hours: Number(quantity), rate: Number(rate), amount }]);
    expect(estimateLineAmount(line('A', quantity, rate))).toBe(amount);
    const saved = saveEstimate(withClient(), { clientId: 'c1', lines: [line('A', quantity, rate), line('B', '1', '100')], taxPercent: 0 }, at2026)!;
    expect(saved.subtotal).toBe(sumExact([amount, 100]));
  });

  it('reads typed lines as priced lines only with a description and a quantity above 0', () => {
    expect(pricedLines([line('A', '-1', '10'), line('B', 'abc', '10'), line('C', '2', '')])).toEqual([
      { description: 'C', hours: 2, rate: 0, amount: 0 },
    ]);
  });
});

describe('estimate statuses', () => {
  const statuses: EstimateStatus[] = ['draft', 'sent', 'accepted', 'declined', 'converted'];
  const moves: [EstimateStep, EstimateStatus, EstimateStatus][] = [
    ['send', 'draft', 'sent'],
    ['accept', 'sent', 'accepted'],
    ['decline', 'sent', 'declined'],
  ];

  it.each(moves)('%s moves %s to %s and no other status', (step, from, to) => {
    for (const status of statuses) {
      const db = withClient();
      db.estimates = [estimate({ id: 'e1', status })];
      expect(moveEstimate(db, 'e1', step)).toBe(status === from);
      expect(db.estimates[0]!.status).toBe(status === from ? to : status);
    }
  });

  it('deletes only draft and sent estimates', () => {
    const db = withClient();
    db.estimates = statuses.map((status) => estimate({ id: status, status }));
    for (const status of statuses) removeEstimate(status)(db);
    expect(db.estimates.map((e) => e.status)).toEqual(['accepted', 'declined', 'converted']);
  });
});

describe('convertEstimateToInvoice', () => {
  const dayMs = 86_400_000;

  it('makes a draft invoice with the next number and the estimate’s lines and totals unchanged', () => {
    const db = withClient({ invoicePrefix: 'INV-2026-', nextInvoiceNumber: 7, dueDays: 14, paymentTerms: 'Net 14', taxLabel: 'GST' });
    db.estimates = [estimate({ id: 'e1' })];
    const invoice = convertEstimateToInvoice(db, 'e1', at2026)!;
    expect(invoice).toMatchObject({
      number: 'INV-2026-0007',
      clientId: 'c1',
      issuedAt: at2026,
      status: 'draft',
      payments: [],
      creditNote: 0,
      lines: [{ description: 'Workshop', hours: 3, rate: 19.99, amount: 59.97 }],
      subtotal: 59.97,
      taxRate: 10,
      taxLabel: 'VAT',
      total: 66,
      notes: 'Net 14',
    });
    expect(new Date(invoice.dueAt).getDate()).toBe(new Date(at2026 + 14 * dayMs).getDate());
    expect(db.invoices).toEqual([invoice]);
    expect(db.settings.nextInvoiceNumber).toBe(8);
    expect(db.estimates[0]!.status).toBe('converted');
    expect(db.estimates[0]!.lines).not.toBe(invoice.lines);
  });

  it('converting twice makes one invoice and takes one number', () => {
    const db = withClient({ nextInvoiceNumber: 3 });
    db.estimates = [estimate({ id: 'e1' })];
    expect(convertEstimateToInvoice(db, 'e1', at2026)).not.toBeNull();
    expect(convertEstimateToInvoice(db, 'e1', at2026)).toBeNull();
    expect(db.invoices).toHaveLength(1);
    expect(db.settings.nextInvoiceNumber).toBe(4);
  });

  it.each(['draft', 'sent', 'declined', 'converted'] as const)('leaves a %s estimate alone', (status) => {
    const db = withClient({ nextInvoiceNumber: 3 });
    db.estimates = [estimate({ id: 'e1', status })];
    expect(convertEstimateToInvoice(db, 'e1', at2026)).toBeNull();
    expect(convertEstimateToInvoice(db, 'gone', at2026)).toBeNull();
    expect(db.invoices).toEqual([]);
    expect(db.settings.nextInvoiceNumber).toBe(3);
    expect(db.estimates[0]!.status).toBe(status);
  });
});
