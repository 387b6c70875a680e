import { describe, expect, it } from 'vitest';
import { client, dataSet, entry, expense, project } from '../model/testing/builders';
import type { DataSet, RecurringInvoice } from '../model/types';
import { addRecurringTemplate, buildDraftFromTemplate, buildToast, periodCount, type RecurringForm } from './recurringRules';
import { recurringTemplate } from './testing/recurring';

const now = new Date(2026, 5, 10, 9).getTime();
const today = '2026-06-10';

function base(extra: Partial<DataSet> = {}): DataSet {
  const db = dataSet({ clients: [client({ id: 'c1', name: 'Acme' })], projects: [project({ id: 'p1', rate: 100 })], ...extra });
  Object.assign(db.settings, { invoicePrefix: 'INV-', nextInvoiceNumber: 7, taxRate: 10, taxLabel: '', paymentTerms: 'Net 30' });
  return db;
}

const template = (fields: Partial<RecurringInvoice> & { id: string }) => recurringTemplate({ nextRun: today, ...fields });

const form = (fields: Partial<RecurringForm> = {}): RecurringForm => ({
  clientId: 'c1',
  description: ' Retainer ',
  kind: 'fixed',
  amount: '1500',
  every: '1',
  unit: 'months',
  lastDayOfMonth: false,
  endAfter: '',
  ...fields,
});

describe('addRecurringTemplate', () => {
  it.each([
    ['a fixed monthly template', form(), '2026-02-28', { amount: 1500, kind: 'fixed', nextRun: '2026-03-28' }, 'Recurring template saved.'],
    ['the last day of the month', form({ lastDayOfMonth: true }), '2026-01-15', { lastDayOfMonth: true, nextRun: '2026-02-28' }, 'Recurring template saved.'],
    ['months capped to February', form(), '2026-01-31', { nextRun: '2026-02-28', cadenceMonths: 1 }, 'Recurring template saved.'],
    ['weeks drop the last-day box', form({ unit: 'weeks', every: '2', lastDayOfMonth: true }), today, { cadenceUnit: 'weeks', cadenceEvery: 2, cadenceMonths: 1, lastDayOfMonth: false, nextRun: '2026-06-24' }, 'Recurring template saved.'],
    ['a tracked template ending after 3', form({ kind: 'tracked', amount: '', endAfter: '3', unit: 'days', every: '2.9' }), today, { amount: 0, kind: 'tracked', cadenceEvery: 2, endAfter: 3, nextRun: '2026-06-12' }, "Recurring template saved. It will fill a draft from that client's unbilled time when due."],
    ['a negative amount', form({ amount: '-50' }), today, { amount: -50, description: 'Retainer', active: true, builtCount: 0, completed: false }, 'Recurring template saved.'],
  ])('%s', (_, given, day, stored, toast) => {
    const db = base();
    const said = addRecurringTemplate(db, given, day);
    expect(said).toBe(toast);
    expect(db.recurring).toHaveLength(1);
    expect(db.recurring[0]).toMatchObject(stored);
    if (given.endAfter === '') expect(db.recurring[0]).not.toHaveProperty('endAfter');
  });

  it.each([
    [form({ clientId: '' }), 'Fill client and description.'],
    [form({ description: '   ' }), 'Fill client and description.'],
    [form({ amount: '' }), 'Add an amount, or switch to tracked time.'],
    [form({ amount: '0' }), 'Add an amount, or switch to tracked time.'],
    [form({ amount: 'abc' }), 'Add an amount, or switch to tracked time.'],
  ])('refuses %j', (given, toast) => {
    const db = base();
    expect(addRecurringTemplate(db, given, today)).toBe(toast);
    expect(db.recurring).toEqual([]);
  });

  it.each([
    ['0', 1],
    ['', 1],
    ['3.7', 3],
    ['-2', 1],
    ['12', 12],
  ])('the period field %j counts %i', (text, count) => {
    expect(periodCount(text)).toBe(count);
  });
});

describe('buildDraftFromTemplate', () => {
  it('a fixed template builds one line of the amount, plus tax rounded to whole units', () => {
    const db = base({ recurring: [template({ id: 't1', amount: 1499.99 })] });
    const built = buildDraftFromTemplate(db, 't1', today, now)!;
    expect(built.invoice).toMatchObject({
      number: 'INV-0007',
      status: 'draft',
      issuedAt: now,
      lines: [{ description: 'Retainer', hours: 0, rate: 1499.99, amount: 1499.99 }],
      subtotal: 1499.99,
      taxRate: 10,
      taxLabel: 'GST',
      total: 1650,
      notes: 'Net 30',
    });
    expect(db.invoices).toEqual([built.invoice]);
    expect(db.settings.nextInvoiceNumber).toBe(8);
    expect(db.recurring[0]).toMatchObject({ nextRun: '2026-07-10', builtCount: 1, completed: false });
    expect(db.activity.map((a) => a.detail)).toEqual(['Draft created from template "Retainer"']);
    expect(buildToast(db.recurring[0]!, built)).toBe(
      'Draft INV-0007 created from "Retainer" — review the lines, then send. Nothing sends itself.',
    );
  });

  it('a tracked template bills the client’s unbilled entries and expenses once', () => {
    const db = base({
      recurring: [template({ id: 't1', kind: 'tracked', amount: 0, cadenceUnit: 'weeks' })],
      entries: [entry({ id: 'e1', minutes: 90 }), entry({ id: 'e2', minutes: 30, invoicedId: 'old' }), entry({ id: 'e3', billable: false })],
      expenses: [expense({ id: 'x1', description: 'Train', amount: 19.99 }), expense({ id: 'x2', billable: false, amount: 5 })],
    });
    const built = buildDraftFromTemplate(db, 't1', today, now)!;
    expect(built.entryCount).toBe(1);
    expect(built.invoice.lines).toEqual([
      { description: 'p1 (1 entry)', hours: 1.5, rate: 100, amount: 150 },
      { description: 'Expense: Train', hours: 1, rate: 19.99, amount: 19.99 },
    ]);
    expect(built.invoice).toMatchObject({ subtotal: 169.99, total: 187 });
    expect(db.entries.map((e) => e.invoicedId)).toEqual([built.invoice.id, 'old', null]);
    expect(db.expenses.map((x) => x.invoicedId)).toEqual([built.invoice.id, null]);
    expect(buildToast(db.recurring[0]!, built)).toBe(
      `Draft INV-0007 created from 1 unbilled entry — review the lines, then send. Nothing sends itself.`,
    );

    // Built again (due again in another window): nothing is left to bill and no number is taken.
    db.recurring[0] = { ...db.recurring[0]!, nextRun: today };
    expect(buildDraftFromTemplate(db, 't1', today, now)).toBeNull();
    expect(db.invoices).toHaveLength(1);
    expect(db.settings.nextInvoiceNumber).toBe(8);
    expect(db.recurring[0]!.builtCount).toBe(1);
  });

  it('a tracked template with only expenses reports 0 entries; with nothing it waits', () => {
    const db = base({
      recurring: [template({ id: 't1', kind: 'tracked' }), template({ id: 't2', kind: 'tracked', clientId: 'c2' })],
      clients: [client({ id: 'c1' }), client({ id: 'c2' })],
      expenses: [expense({ id: 'x1', amount: 10 })],
    });
    const built = buildDraftFromTemplate(db, 't1', today, now)!;
    expect(buildToast(db.recurring[0]!, built)).toMatch(/^Draft INV-0007 created from 0 unbilled entries — /);
    expect(buildDraftFromTemplate(db, 't2', today, now)).toBeNull();
    expect(buildToast(db.recurring[1]!, null)).toBe('Nothing unbilled for that client yet — the template still waits.');
    expect(db.recurring[1]).toMatchObject({ nextRun: today, builtCount: 0 });
    expect(db.invoices).toHaveLength(1);
  });

  it('the build that reaches the end completes the template, which is never built again', () => {
    const db = base({ recurring: [template({ id: 't1', endAfter: 3, builtCount: 2, nextRun: '2026-03-10' })] });
    expect(buildDraftFromTemplate(db, 't1', today, now)).not.toBeNull();
    expect(db.recurring[0]).toMatchObject({ builtCount: 3, completed: true, nextRun: '2026-07-10' });
    db.recurring[0] = { ...db.recurring[0]!, nextRun: today };
    expect(buildDraftFromTemplate(db, 't1', today, now)).toBeNull();
    expect(db.invoices).toHaveLength(1);
  });

  it.each([
    ['gone', [], 'x'],
    ['not due yet', [template({ id: 't1', nextRun: '2026-06-11' })], 't1'],
    ['already built today', [template({ id: 't1', nextRun: '2026-07-10' })], 't1'],
  ])('a template %s builds nothing', (_, recurring, id) => {
    const db = base({ recurring });
    expect(buildDraftFromTemplate(db, id, today, now)).toBeNull();
    expect(db.invoices).toEqual([]);
    expect(db.settings.nextInvoiceNumber).toBe(7);
    expect(buildToast(template({ id: 'f' }), null)).toBe('Could not build that draft.');
  });
});
