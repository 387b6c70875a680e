import { describe, expect, it } from 'vitest';
import {
  budgetAlertBody,
  budgetAlertSubject,
  budgetAlerts,
  highestRung,
  projectTrackedHours,
  rungsReached,
  updateBudgetNotified,
  type BudgetMap,
} from './budget';
import { entry, project } from './testing/builders';
import type { Project, TimeEntry } from './types';

const site = project({ id: 'p1', name: 'Site', budgetHours: 10 });
const hoursOf = (hours: number, billable = true): TimeEntry[] => [
  entry({ id: 'e1', minutes: hours * 60, billable }),
];

describe('budget rungs', () => {
  it.each([
    [74, [], 0],
    [75, [75], 75],
    [89, [75, 80], 80],
    [120, [75, 80, 90, 100], 100],
  ])('at %i %% the rungs reached are %j, the highest %i', (pct, reached, highest) => {
    expect(rungsReached(pct)).toEqual(reached);
    expect(highestRung(pct)).toBe(highest);
  });

  it('tracked hours count every entry of the project, unrounded', () => {
    const entries = [...hoursOf(1.1, false), entry({ id: 'e2', minutes: 5, invoicedId: 'i' }), entry({ id: 'o', projectId: 'x', minutes: 30 })];
    expect(projectTrackedHours(entries, 'p1')).toBeCloseTo(1.1 + 5 / 60, 12);
    expect(projectTrackedHours(entries, 'x')).toBe(0.5);
    expect(projectTrackedHours(entries, 'y')).toBe(0);
  });

  it('reads each entry once however many projects have a budget', () => {
    const projects = Array.from({ length: 40 }, (_, i) => project({ id: `p${i}`, name: `P${i}`, budgetHours: 1 }));
    let reads = 0;
    const entries = Array.from({ length: 100 }, (_, i) => {
      const made = entry({ id: `e${i}`, projectId: `p${i % 40}`, minutes: 60 });
      return Object.defineProperty({ ...made }, 'projectId', {
        get: () => {
          reads += 1;
          return made.projectId;
        },
      });
    });
    const alerts = budgetAlerts(projects, entries);
    expect(alerts).toHaveLength(40);
    expect(reads).toBe(100);
    reads = 0;
    updateBudgetNotified(projects, entries, {}, alerts);
    expect(reads).toBe(100);
  });

  it('announces each newly reached rung once, as a project climbs', () => {
    let map: BudgetMap = {};
    const seen: (number | null)[] = [];
    for (const hours of [7.4, 7.5, 7.6, 8.2, 9.96, 12]) {
      const alerts = budgetAlerts([site], hoursOf(hours), map);
      seen.push(alerts[0]?.rung ?? null);
      map = updateBudgetNotified([site], hoursOf(hours), map, alerts);
    }
    expect(seen).toEqual([null, 75, null, 80, 100, null]);
  });

  it.each([
    // Exact halves of a per cent round up to the next rung.
    [8.95, 10, 90, 90],
    [9.95, 10, 100, 100],
    [17.9, 20, 90, 90],
    [1.15, 2, 58, 0],
    [7.45, 10, 75, 75],
  ])('%s h of a %s h budget: %i per cent, rung %i', (hours, budgetHours, pct, rung) => {
    const p = { ...site, budgetHours };
    expect(budgetAlerts([p], hoursOf(hours)).map((a) => [a.pct, a.rung])).toEqual(rung === 0 ? [] : [[pct, rung]]);
    const armed = updateBudgetNotified([p], hoursOf(hours));
    expect(armed).toEqual(pct >= 75 ? { p1: { rung: 0, budgetHours } } : {});
  });

  it('crossing several rungs at once gives one alert for the highest', () => {
    expect(budgetAlerts([site], hoursOf(9.5))).toEqual([
      { projectId: 'p1', name: 'Site', rung: 90, pct: 95, hrs: 9.5, budgetHours: 10 },
    ]);
  });

  it('a changed budget starts afresh, and the next update drops a mark below the first rung', () => {
    const bigger: Project = { ...site, budgetHours: 20 };
    const map: BudgetMap = { p1: { rung: 100, budgetHours: 10 } };
    expect(budgetAlerts([bigger], hoursOf(12), map)).toEqual([]);
    expect(budgetAlerts([bigger], hoursOf(16), map).map((a) => a.rung)).toEqual([80]);
    expect(updateBudgetNotified([bigger], hoursOf(12), map)).toEqual({});
    expect(updateBudgetNotified([bigger], hoursOf(16), map)).toEqual({ p1: { rung: 0, budgetHours: 20 } });
  });

  it.each([
    ['archived', { ...site, archived: true }],
    ['without a budget', { ...site, budgetHours: undefined }],
    ['with a zero budget', { ...site, budgetHours: 0 }],
    ['with a budget that is no number', { ...site, budgetHours: Number.NaN }],
  ])('a project %s never alerts and loses its mark', (_name, p) => {
    const map: BudgetMap = { p1: { rung: 75, budgetHours: 10 } };
    expect(budgetAlerts([p], hoursOf(20), map)).toEqual([]);
    expect(updateBudgetNotified([p], hoursOf(20), map)).toEqual({});
  });

  it('the update forgets projects that are gone and leaves the given map unchanged', () => {
    const map: BudgetMap = { gone: { rung: 90, budgetHours: 5 }, p1: { rung: 75, budgetHours: 10 } };
    expect(updateBudgetNotified([site], hoursOf(8), map)).toEqual({ p1: { rung: 75, budgetHours: 10 } });
    expect(Object.keys(map)).toEqual(['gone', 'p1']);
  });

  it('writes the alert mail', () => {
    const alert = { projectId: 'p1', name: 'Site', rung: 80, pct: 82, hrs: 8.24, budgetHours: 10 };
    expect(budgetAlertSubject(alert)).toBe('brevlin: Site at 82% of budget');
    expect(budgetAlertBody(alert)).toBe('Site is at 82% of its 10h budget (8.2h tracked).');
    expect(budgetAlertBody({ ...alert, hrs: 8.25 })).toContain('(8.3h tracked)');
  });
});
