import { describe, expect, it } from 'vitest';
import type { Invoice, Payment } from '../model/types';
import { hasMoneyIn, invoiceBalance, isCollectable, isOverdue, isSettled, statusChip } from './invoiceFigures';
import { invoice } from './testing/invoices';

const pay = (amount: number): Payment => ({ date: 0, amount, method: 'manual', ref: '' });
const due = new Date(2024, 3, 1, 9).getTime();
const before = due - 1;
const after = due + 1;

describe('statusChip', () => {
  const cases: [string, Partial<Invoice>, number, string, string][] = [
    ['a draft', { status: 'draft' }, after, 'DRAFT', 'chip draft'],
    ['a draft with a total of 0', { status: 'draft', total: 0 }, after, 'DRAFT', 'chip draft'],
    ['a sent invoice before its due moment', { status: 'sent' }, before, 'SENT', 'chip sent'],
    ['a sent invoice at its due moment', { status: 'sent' }, due, 'SENT', 'chip sent'],
    ['a sent invoice past its due moment', { status: 'sent' }, after, 'OVERDUE', 'chip overdue'],
    ['part paid and past due', { status: 'sent', payments: [pay(40)] }, after, 'OVERDUE', 'chip overdue'],
    ['settled by a credit, past due', { status: 'sent', creditNote: 100 }, after, 'SETTLED', 'chip paid'],
    ['settled by payment and credit', { status: 'sent', payments: [pay(60)], creditNote: 40 }, before, 'SETTLED', 'chip paid'],
    ['paid', { status: 'paid', payments: [pay(100)] }, after, 'PAID', 'chip paid'],
    ['a sent invoice with a total of 0, past due', { status: 'sent', total: 0 }, after, 'SETTLED', 'chip paid'],
    ['void and unpaid', { status: 'void' }, after, 'VOID', 'chip void'],
    ['void though fully paid', { status: 'void', payments: [pay(100)] }, after, 'VOID', 'chip void'],
  ];
  it.each(cases)('%s', (_, fields, now, text, className) => {
    expect(statusChip(invoice({ id: '1', dueAt: due, ...fields }), now)).toEqual({ text, className });
  });
});

describe('invoice figures', () => {
  it.each([
    // total, payments, credit -> balance, settled, has money in
    [100, [], 0, 100, false, false],
    [100, [30, 20.5], 0, 49.5, false, true],
    [100, [], 50, 50, false, true],
    [100, [60], 40, 0, true, true],
    [100, [150], 0, 0, true, true],
    [0.3, [0.1, 0.2], 0, 0, true, true],
    [0, [], 0, 0, true, false],
    [100, [], undefined, 100, false, false],
  ] as const)('total %d, payments %j, credit %j', (total, payments, credit, balance, settled, moneyIn) => {
    const inv = invoice({ id: '1', total, payments: payments.map(pay), creditNote: credit });
    expect(invoiceBalance(inv)).toBe(balance);
    expect(isSettled(inv)).toBe(settled);
    expect(hasMoneyIn(inv)).toBe(moneyIn);
  });

  it('only a sent, unsettled invoice is overdue and collectable', () => {
    for (const status of ['draft', 'paid', 'void'] as const) {
      expect(isOverdue(invoice({ id: '1', status, dueAt: due }), after)).toBe(false);
      expect(isCollectable(invoice({ id: '1', status }))).toBe(false);
    }
    expect(isOverdue(invoice({ id: '1', dueAt: due }), after)).toBe(true);
    expect(isOverdue(invoice({ id: '1', dueAt: due, creditNote: 100 }), after)).toBe(false);
    expect(isCollectable(invoice({ id: '1' }))).toBe(true);
    expect(isCollectable(invoice({ id: '1', total: 0 }))).toBe(false);
  });
});
