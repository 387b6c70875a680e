import { describe, expect, it } from 'vitest';
import { dataSet, entry, expense, project } from '../model/testing/builders';
import { badgeCounts, isOverBudget, runningBudget, unbilledMs } from './rootFigures';

const timer = { projectId: 'p1', taskId: null, note: '', startedAt: 1_000_000 };

describe('root figures', () => {
  it('counts the badges and sums the unbilled time', () => {
    const entries = [
      entry({ id: 'a', minutes: 30 }),
      entry({ id: 'b', minutes: 60, invoicedId: 'i1' }),
      entry({ id: 'c', minutes: 90, billable: false }),
    ];
    const db = dataSet({
      entries,
      expenses: [expense({ id: 'x', billable: true }), expense({ id: 'y', billable: true, invoicedId: 'i1' })],
    });
    expect(badgeCounts(db)).toEqual({ unbilledEntries: 1, draftInvoices: 0, unbilledExpenses: 1 });
    expect(unbilledMs(entries)).toBe(30 * 60_000);
  });

  it.each([
    // budget hours, recorded minutes, running ms, over
    [10, 9 * 60, 3_599_000, false],
    [10, 9 * 60, 3_600_000, true],
    [1, 0, 3_600_000, true],
  ])('a %ih budget with %i recorded minutes and %i ms running: over %s', (budgetHours, minutes, runMs, over) => {
    const budget = runningBudget(timer, [project({ id: 'p1', budgetHours })], [entry({ id: 'e', minutes })]);
    expect(isOverBudget(budget, timer, timer.startedAt + runMs)).toBe(over);
  });

  it('has no budget without a timer, a budget or the project', () => {
    expect(runningBudget(null, [project({ id: 'p1', budgetHours: 5 })], [])).toBeNull();
    expect(runningBudget(timer, [project({ id: 'p1' })], [])).toBeNull();
    expect(runningBudget(timer, [project({ id: 'p1', budgetHours: 0 })], [])).toBeNull();
    expect(runningBudget(timer, [], [])).toBeNull();
  });
});
