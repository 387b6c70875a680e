import { describe, expect, it } from 'vitest';
import { advanceRecurring, cadenceLabel, isRecurringDue, nextRunDate, recurringCadence, type Cadence } from './cadence';
import type { RecurringInvoice } from './types';

const template = (fields: Partial<RecurringInvoice> = {}): RecurringInvoice => ({
  id: 'r1',
  clientId: 'c1',
  description: 'Retainer',
  amount: 100,
  cadenceMonths: 1,
  nextRun: '2024-01-05',
  active: true,
  ...fields,
});
const months = (every: number): Cadence => ({ unit: 'months', every });

describe('recurring cadence', () => {
  it.each([
    ['2024-01-31', months(1), false, '2024-02-29'],
    ['2024-02-29', months(1), false, '2024-03-29'],
    ['2024-01-31', months(1), true, '2024-02-29'],
    ['2024-02-29', months(1), true, '2024-03-31'],
    ['2024-11-30', months(3), false, '2025-02-28'],
    ['2024-12-15', months(1), false, '2025-01-15'],
    ['2024-03-04', { unit: 'weeks', every: 2 }, false, '2024-03-18'],
    ['2024-12-31', { unit: 'days', every: 1 }, false, '2025-01-01'],
    ['2024-03-30', { unit: 'days', every: 1 }, false, '2024-03-31'],
    ['2024-03-31', { unit: 'days', every: 1 }, true, '2024-04-01'],
    ['2024-10-26', { unit: 'weeks', every: 1 }, false, '2024-11-02'],
    ['2024-03-09', { unit: 'days', every: 1 }, false, '2024-03-10'],
    ['2024-11-02', { unit: 'days', every: 2 }, false, '2024-11-04'],
    ['2024-05', months(1), false, '2024-06-01'],
  ] as const)('nextRunDate(%s, %j, last day %s) = %s', (day, cadence, last, next) => {
    expect(nextRunDate(day, cadence, last)).toBe(next);
  });

  it.each([
    [{ cadenceUnit: 'fortnights', cadenceMonths: 3 }, { unit: 'months', every: 3 }],
    [{ cadenceUnit: 'weeks', cadenceMonths: 3 }, { unit: 'weeks', every: 1 }],
    [{ cadenceEvery: 2.6 }, { unit: 'months', every: 3 }],
    [{ cadenceEvery: 0 }, { unit: 'months', every: 1 }],
    [{ cadenceEvery: -4 }, { unit: 'months', every: 1 }],
    [{ cadenceUnit: 'days', cadenceEvery: 10 }, { unit: 'days', every: 10 }],
  ])('recurringCadence(%j) = %j', (fields, cadence) => {
    expect(recurringCadence(template(fields))).toEqual(cadence);
  });

  it.each([
    [{ cadenceUnit: 'days', cadenceEvery: 3 }, 'every 3 days'],
    [{ cadenceUnit: 'weeks', cadenceEvery: 1, lastDayOfMonth: true }, 'every week'],
    [{ cadenceUnit: 'months', cadenceEvery: 2, lastDayOfMonth: true }, 'last day every 2 months'],
    [{ cadenceUnit: 'months', lastDayOfMonth: true }, 'last day of month'],
    [{}, 'every month'],
    [{ cadenceUnit: 'days', cadenceEvery: 1 }, 'every day'],
  ])('cadenceLabel(%j) = %s', (fields, label) => {
    expect(cadenceLabel(template(fields))).toBe(label);
  });

  it.each([
    [{}, '2024-01-05', true],
    [{}, '2024-01-04', false],
    [{ active: false }, '2024-02-01', false],
    [{ completed: true }, '2024-02-01', false],
  ])('isRecurringDue(%j, %s) = %s', (fields, today, due) => {
    expect(isRecurringDue(template(fields), today)).toBe(due);
  });

  it('a late monthly template moves past today once, counting one build', () => {
    expect(advanceRecurring(template({ builtCount: 2 }), '2024-04-10')).toMatchObject({
      nextRun: '2024-05-05',
      builtCount: 3,
      completed: false,
    });
  });

  it('completes on the build that reaches endAfter', () => {
    let t = template({ endAfter: 3 });
    const today = ['2024-01-05', '2024-02-05', '2024-03-05'];
    const completed = today.map((day) => {
      t = advanceRecurring(t, day);
      return t.completed;
    });
    expect(completed).toEqual([false, false, true]);
    expect(isRecurringDue(t, '2030-01-01')).toBe(false);
  });

  it('a template too far behind stays due after its catch-up steps', () => {
    const behind = advanceRecurring(template({ cadenceUnit: 'days', nextRun: '2000-01-01' }), '2024-01-01');
    expect(behind.nextRun < '2024-01-01').toBe(true);
    expect(isRecurringDue(behind, '2024-01-01')).toBe(true);
  });
});
