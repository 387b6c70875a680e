import { describe, expect, it } from 'vitest';
import { client, dataSet, entry, project } from '../model/testing/builders';
import { budgetProjects, budgetRow, goalColor, goalPercent, oneDecimal, todaysEntries, unbilledByCurrency } from './todayFigures';

describe('unbilledByCurrency', () => {
  it('groups billable uninvoiced value by the client currency, in first-met order', () => {
    const at = new Date(2026, 5, 1, 9).getTime();
    const db = dataSet({
      clients: [client({ id: 'eu', currency: '€' }), client({ id: 'in' })],
      projects: [project({ id: 'pe', clientId: 'eu', rate: 100 }), project({ id: 'pi', clientId: 'in', rate: 10 }), project({ id: 'px', clientId: 'gone', rate: 1 })],
      entries: [
        entry({ id: 'a', projectId: 'pi', startedAt: at, minutes: 60 }),
        entry({ id: 'b', projectId: 'pe', startedAt: at, minutes: 30 }),
        entry({ id: 'c', projectId: 'pe', startedAt: at, minutes: 30, invoicedId: 'i' }),
        entry({ id: 'd', projectId: 'pe', startedAt: at, minutes: 30, billable: false }),
        entry({ id: 'e', projectId: 'px', startedAt: at, minutes: 60 }),
      ],
    });
    expect([...unbilledByCurrency(db)]).toEqual([
      ['₹', 11],
      ['€', 50],
    ]);
  });
});

describe('todaysEntries', () => {
  it('takes entries that start on the local day, not ones that end on it', () => {
    const now = new Date(2026, 5, 15, 14).getTime();
    const entries = [
      entry({ id: 'overnight', startedAt: new Date(2026, 5, 14, 23, 30).getTime(), minutes: 60 }),
      entry({ id: 'midnight', startedAt: new Date(2026, 5, 15, 0, 0).getTime() }),
      entry({ id: 'late', startedAt: new Date(2026, 5, 15, 23, 59).getTime() }),
      entry({ id: 'tomorrow', startedAt: new Date(2026, 5, 16, 0, 0).getTime() }),
    ];
    expect(todaysEntries(entries, now).map((e) => e.id)).toEqual(['midnight', 'late']);
  });
});

describe('daily goal', () => {
  it.each([
    [6.2, 6, 100, 'var(--paid)'],
    [6, 6, 100, 'var(--paid)'],
    [3, 6, 50, 'var(--signal)'],
    [2.9, 6, 48, 'var(--void)'],
    [0, 6, 0, 'var(--void)'],
    // 99.5 % on the decimal value; the binary quotient is 99.4999…
    [9.95, 10, 100, 'var(--paid)'],
    [4.95, 10, 50, 'var(--signal)'],
  ])('%s of %s hours → %s%% in %s', (hours, goal, percent, color) => {
    expect(goalPercent(hours, goal)).toBe(percent);
    expect(goalColor(goalPercent(hours, goal))).toBe(color);
  });
});

describe('budgets', () => {
  it.each([
    [9, 90, 'var(--alert)', '90%'],
    [16, 150, 'var(--alert)', 'OVER'],
    [10, 100, 'var(--alert)', 'OVER'],
    [8, 80, 'var(--signal)', '80%'],
    [7.5, 75, 'var(--signal)', '75%'],
    [7.4, 74, 'var(--paid)', null],
    // 89.5 % reaches the 90 rung, as it does for the budget alerts.
    [8.95, 90, 'var(--alert)', '90%'],
    [7.45, 75, 'var(--signal)', '75%'],
  ])('%s of 10 h → %s%%', (used, percent, color, chip) => {
    const row = budgetRow(project({ id: 'p', budgetHours: 10 }), used);
    expect(row.percent).toBe(percent);
    expect(row.barColor).toBe(color);
    expect(row.chip?.text ?? null).toBe(chip);
  });

  it.each([
    [1.45, '1.5'],
    [0.35, '0.4'],
    [9.04, '9.0'],
    [0, '0.0'],
    [10.55, '10.6'],
  ])('shows %s hours as %s', (hours, text) => {
    expect(oneDecimal(hours)).toBe(text);
  });

  it('tracks projects with a budget that are not archived', () => {
    const projects = [
      project({ id: 'a', budgetHours: 5 }),
      project({ id: 'b', budgetHours: 0 }),
      project({ id: 'c' }),
      project({ id: 'd', budgetHours: 5, archived: true }),
      project({ id: 'e', budgetHours: 1 }),
    ];
    expect(budgetProjects(projects).map((p) => p.id)).toEqual(['a', 'e']);
  });
});
