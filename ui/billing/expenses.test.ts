import { describe, expect, it } from 'vitest';
import { client, dataSet, expense, project } from '../model/testing/builders';
import {
  expenseDay,
  expenseFromForm,
  expenseNeedsDateText,
  expenseNeedsText,
  receiptFileName,
  removeUnbilledExpense,
  unbilledExpenses,
  type ExpenseForm,
} from './expenses';

const db = dataSet({
  clients: [client({ id: 'a', name: 'A', currency: '€' }), client({ id: 'b', name: 'B' })],
  projects: [project({ id: 'pa', clientId: 'a' })],
});
db.settings.currency = '$';

const form = (fields: Partial<ExpenseForm> = {}): ExpenseForm => ({
  clientId: '',
  projectId: '',
  date: '2024-03-05',
  description: 'Train',
  amount: '42.5',
  billable: true,
  receipt: '',
  ...fields,
});

describe('expenseFromForm', () => {
  it.each([
    ['an empty description', { description: '' }, expenseNeedsText],
    ['an empty amount', { amount: '' }, expenseNeedsText],
    ['an amount of 0', { amount: '0' }, expenseNeedsText],
    ['an amount that is not a number', { amount: 'abc' }, expenseNeedsText],
    ['an empty date', { date: '' }, expenseNeedsDateText],
    ['a date that is not one', { date: 'soon' }, expenseNeedsDateText],
  ])('refuses %s', (_, fields, error) => {
    expect(expenseFromForm(db, form(fields))).toEqual({ error });
  });

  it.each([
    ['the chosen client', { clientId: 'b', projectId: 'pa' }, 'b'],
    ["the project's client when no client is chosen", { projectId: 'pa' }, 'a'],
    ['no client when neither is chosen', {}, null],
  ])('bills %s', (_, fields, clientId) => {
    const made = expenseFromForm(db, form(fields));
    expect('expense' in made && made.expense.clientId).toBe(clientId);
  });

  it('writes the record with local midnight, the text as typed and the receipt before the invoice', () => {
    const made = expenseFromForm(db, form({ description: '  ', amount: '-20', billable: false, receipt: '1700000000_a.pdf', projectId: 'pa' }));
    if (!('expense' in made)) throw new Error(made.error);
    expect(Object.keys(made.expense)).toEqual(['id', 'clientId', 'projectId', 'date', 'description', 'amount', 'billable', 'receiptName', 'invoicedId']);
    expect(made.expense).toMatchObject({
      projectId: 'pa',
      date: new Date(2024, 2, 5).getTime(),
      description: '  ',
      amount: -20,
      billable: false,
      receiptName: '1700000000_a.pdf',
      invoicedId: null,
    });
    expect(made.expense.id).toMatch(/^[0-9a-z]{1,8}$/);
  });

  it('leaves the receipt key out when none was attached', () => {
    const made = expenseFromForm(db, form());
    expect('expense' in made && 'receiptName' in made.expense).toBe(false);
  });
});

describe('expenseDay', () => {
  it.each([
    ['2024-03-05', new Date(2024, 2, 5).getTime()],
    ['2024-03', new Date(2024, 2, 1).getTime()],
    ['2024', new Date(2024, 0, 1).getTime()],
    ['0099-01-01', new Date('0099-01-01T00:00:00').getTime()],
    ['', null],
    ['2024-x-01', null],
    ['2024-01-01-01', null],
  ])('%j is %s', (text, at) => {
    expect(expenseDay(text)).toBe(at);
  });
});

describe('unbilledExpenses', () => {
  const set = dataSet({
    ...db,
    expenses: [
      expense({ id: '1', clientId: 'a', amount: 0.1 }),
      expense({ id: '2', clientId: 'a', amount: 0.2 }),
      expense({ id: '3', clientId: 'b', amount: -20 }),
      expense({ id: '4', clientId: 'a', amount: 5, billable: false }),
      expense({ id: '5', clientId: 'a', amount: 7, invoicedId: 'i1' }),
      expense({ id: '6', clientId: null, amount: 1 }),
    ],
  });
  it.each([
    ['every client, in the settings currency', '', { count: 4, total: -18.7, currency: '$' }],
    ["one client, in its currency, summed exactly", 'a', { count: 2, total: 0.3, currency: '€' }],
    ['a client without a currency, in the settings one', 'b', { count: 1, total: -20, currency: '$' }],
  ])('counts %s', (_, clientId, figure) => {
    expect(unbilledExpenses(set, clientId)).toEqual(figure);
  });
});

describe('receiptFileName', () => {
  it.each([
    ['1700000000_invoice.pdf', 'invoice.pdf'],
    ['1700000000_1700000000_x.pdf', '1700000000_x.pdf'],
    ['invoice.pdf', 'invoice.pdf'],
    ['2024_report.pdf', '2024_report.pdf'],
  ])('%s shows as %s', (stored, shown) => {
    expect(receiptFileName(stored)).toBe(shown);
  });
});

describe('removeUnbilledExpense', () => {
  it.each([
    ['an unbilled expense', { invoicedId: null }, []],
    ['an expense released by a voided invoice', { invoicedId: null, billable: false }, []],
    ['a billed expense', { invoicedId: 'i1' }, ['x']],
  ])('on %s leaves %j', (_, fields, left) => {
    const set = dataSet({ expenses: [expense({ id: 'x', ...fields }), expense({ id: 'y' })] });
    removeUnbilledExpense('x')(set);
    expect(set.expenses.map((x) => x.id)).toEqual([...left, 'y']);
  });
});
