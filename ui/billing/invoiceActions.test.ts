import { produce } from 'immer';
import { describe, expect, it } from 'vitest';
import { dataSet, entry, expense, project } from '../model/testing/builders';
import type { DataSet, Invoice } from '../model/types';
import {
  applyHalfCredit,
  halfCreditAmount,
  markInvoiceSent,
  recordPayment,
  toggleInvoiceLink,
  voidInvoice,
} from './invoiceActions';
import { invoice } from './testing/invoices';

function withInvoice(fields: Partial<Invoice> = {}, extra: Partial<DataSet> = {}): DataSet {
  return dataSet({ invoices: [invoice({ id: 'i1', number: 'INV-0007', ...fields })], ...extra });
}

function run(db: DataSet, change: (draft: DataSet) => unknown): DataSet {
  return produce(db, (draft) => void change(draft));
}

const details = (db: DataSet) => db.activity.map((a) => [a.kind, a.detail]);

describe('markInvoiceSent', () => {
  it('turns a draft sent; the row button logs it, the menu entry does not', () => {
    const db = withInvoice({ status: 'draft' });
    const byButton = run(db, (d) => markInvoiceSent(d, 'i1'));
    expect(byButton.invoices[0]!.status).toBe('sent');
    expect(details(byButton)).toEqual([['invoice', 'Invoice INV-0007 marked sent']]);
    const byMenu = run(db, (d) => markInvoiceSent(d, 'i1', false));
    expect(byMenu.invoices[0]!.status).toBe('sent');
    expect(byMenu.activity).toEqual([]);
  });

  it('leaves anything but a draft, and a vanished invoice, as it was', () => {
    for (const status of ['sent', 'paid', 'void'] as const) {
      const db = withInvoice({ status });
      expect(run(db, (d) => markInvoiceSent(d, 'i1'))).toEqual(db);
    }
    const db = withInvoice({ status: 'draft' });
    expect(run(db, (d) => markInvoiceSent(d, 'gone'))).toEqual(db);
  });
});

describe('recordPayment', () => {
  it('pays the whole balance and turns the invoice paid', () => {
    const db = run(withInvoice({ total: 118, creditNote: 18.5 }), (d) => recordPayment(d, 'i1', 1234));
    const paid = db.invoices[0]!;
    expect(paid.payments).toEqual([{ date: 1234, amount: 99.5, method: 'manual', ref: '' }]);
    expect(paid.status).toBe('paid');
    expect(details(db)).toEqual([['invoice', 'Payment recorded on INV-0007']]);
  });

  it('records nothing on a draft, a paid or a void invoice', () => {
    for (const status of ['draft', 'paid', 'void'] as const) {
      const db = withInvoice({ status });
      expect(run(db, (d) => recordPayment(d, 'i1'))).toEqual(db);
    }
  });
});

describe('applyHalfCredit', () => {
  it.each([
    // total, earlier credit, payments -> credit applied
    [100, 0, 0, 50],
    [5, 0, 0, 3],
    [3, 0, 0, 2],
    [1, 0, 0, 1],
    [101, 0, 0, 51],
    [100, 40, 0, 30],
    [100, 0, 99.6, 0.4],
    [100, 0, 99, 1],
  ])('total %d, credit %d, paid %d credits %d more', (total, credit, paid, more) => {
    const payments = paid > 0 ? [{ date: 0, amount: paid, method: 'manual' as const, ref: '' }] : [];
    const db = run(withInvoice({ total, creditNote: credit, payments }), (d) => applyHalfCredit(d, 'i1'));
    expect(db.invoices[0]!.creditNote).toBe(credit + more);
    expect(db.invoices[0]!.status).toBe('sent');
    expect(details(db)).toEqual([['invoice', 'Credit note applied to INV-0007']]);
  });

  it('never credits beyond the balance: a settled invoice gets nothing', () => {
    expect(halfCreditAmount(invoice({ id: 'x', total: 0 }))).toBe(0);
    for (const fields of [{ total: 0 }, { total: 100, creditNote: 100 }, { status: 'draft' as const }]) {
      const db = withInvoice(fields);
      expect(run(db, (d) => applyHalfCredit(d, 'i1'))).toEqual(db);
    }
  });

  it('two half credits and a payment settle a sent invoice and turn it paid', () => {
    let db = withInvoice({ total: 10 });
    db = run(db, (d) => applyHalfCredit(d, 'i1'));
    db = run(db, (d) => applyHalfCredit(d, 'i1'));
    expect(db.invoices[0]!.creditNote).toBe(8);
    db = run(db, (d) => recordPayment(d, 'i1'));
    expect(db.invoices[0]!.payments.map((p) => p.amount)).toEqual([2]);
    expect(db.invoices[0]!.status).toBe('paid');
  });
});

describe('voidInvoice', () => {
  const db = withInvoice(
    { status: 'paid', payments: [{ date: 0, amount: 100, method: 'manual', ref: '' }] },
    {
      projects: [project({ id: 'p1', fixedFee: 500, fixedFeeInvoicedId: 'i1' }), project({ id: 'p2', fixedFeeInvoicedId: 'other' })],
      entries: [
        entry({ id: 'e1', invoicedId: 'i1' }),
        entry({ id: 'e2', invoicedId: 'other' }),
        entry({ id: 'e3', invoicedId: null }),
      ],
      expenses: [expense({ id: 'x1', invoicedId: 'i1' }), expense({ id: 'x2', invoicedId: 'other' })],
      settings: { ...dataSet().settings, nextInvoiceNumber: 8 },
    },
  );

  it('releases exactly what the invoice billed and keeps its number, payments and the counter', () => {
    let number: string | null = null;
    const after = run(db, (d) => (number = voidInvoice(d, 'i1')));
    expect(number).toBe('INV-0007');
    const voided = after.invoices[0]!;
    expect(voided.status).toBe('void');
    expect(voided.number).toBe('INV-0007');
    expect(voided.payments).toHaveLength(1);
    expect(after.entries.map((e) => e.invoicedId)).toEqual([null, 'other', null]);
    expect(after.expenses.map((x) => x.invoicedId)).toEqual([null, 'other']);
    expect(after.projects.map((p) => p.fixedFeeInvoicedId)).toEqual([null, 'other']);
    expect(after.settings.nextInvoiceNumber).toBe(8);
    expect(details(after)).toEqual([['invoice', 'Invoice INV-0007 voided — its entries are unbilled again']]);
  });

  it('does nothing to a void or vanished invoice', () => {
    const once = run(db, (d) => voidInvoice(d, 'i1'));
    let again: string | null = 'x';
    expect(run(once, (d) => (again = voidInvoice(d, 'i1')))).toEqual(once);
    expect(again).toBeNull();
    expect(run(db, (d) => voidInvoice(d, 'gone'))).toEqual(db);
  });
});

describe('toggleInvoiceLink', () => {
  it('hides and shows each link with its activity line and toast', () => {
    let toast: string | null = null;
    let db = run(withInvoice(), (d) => (toast = toggleInvoiceLink(d, 'i1', 'hideStripe')));
    expect(db.invoices[0]!.hideStripe).toBe(true);
    expect(toast).toBe('Stripe link hidden on INV-0007. The PDF leaves it off.');
    db = run(db, (d) => (toast = toggleInvoiceLink(d, 'i1', 'hideStripe')));
    expect(db.invoices[0]!.hideStripe).toBe(false);
    expect(toast).toBe('Stripe link back on INV-0007.');
    db = run(db, (d) => (toast = toggleInvoiceLink(d, 'i1', 'hideUpi')));
    expect(toast).toBe('UPI link hidden on INV-0007. The PDF leaves it off.');
    expect(details(db).map(([, detail]) => detail)).toEqual([
      'Invoice INV-0007 hides the Stripe link',
      'Invoice INV-0007 shows the Stripe link',
      'Invoice INV-0007 hides the UPI link',
    ]);
    expect(run(db, (d) => (toast = toggleInvoiceLink(d, 'gone', 'hideUpi')))).toEqual(db);
    expect(toast).toBeNull();
  });
});
