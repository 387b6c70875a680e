import { freeze } from 'immer';
import { describe, expect, it } from 'vitest';
import { billableHours, entryValue, rateAt } from './rates';
import { dataSet, entry, project } from './testing/builders';

const at = (y: number, m: number, d: number, h = 0, min = 0) => new Date(y, m - 1, d, h, min).getTime();

describe('rateAt', () => {
  const db = dataSet({
    projects: [
      project({ id: 'p', rate: 100, rateHistory: [{ from: '2024-06-01', rate: 120 }, { from: '2024-01-01', rate: 80 }] }),
      project({ id: 'same', rate: 10, rateHistory: [{ from: '2024-05-01', rate: 20 }, { from: '2024-05-01', rate: 30 }] }),
      project({ id: 'none', rate: 55 }),
      project({ id: 'bad', rate: 40, rateHistory: [{ from: 'soon', rate: 1 }, { from: '2024-02-01', rate: 45 }] }),
    ],
  });

  it.each([
    ['p', at(2023, 12, 31, 23, 59), 100],
    ['p', at(2024, 1, 1), 80],
    ['p', at(2024, 3, 1), 80],
    ['p', at(2024, 5, 31, 23, 59), 80],
    ['p', at(2024, 6, 1), 120],
    ['same', at(2024, 5, 1), 30],
    ['same', at(2024, 4, 30, 23, 59), 10],
    ['none', at(2024, 5, 1), 55],
    ['bad', at(2024, 1, 15), 40],
    ['bad', at(2024, 2, 1), 45],
    ['missing', at(2024, 5, 1), 0],
  ])('project %s at %s has rate %s', (id, moment, rate) => {
    expect(rateAt(db, id, moment)).toBe(rate);
  });

  it.each([['2024-03-31'], ['2024-10-27'], ['2024-03-10'], ['2024-11-03']])(
    'a step from %s applies from that local midnight, a daylight-saving day',
    (day) => {
      const [y, m, d] = day.split('-').map(Number) as [number, number, number];
      const db2 = dataSet({ projects: [project({ id: 'p', rate: 1, rateHistory: [{ from: day, rate: 2 }] })] });
      expect(rateAt(db2, 'p', at(y, m, d) - 1)).toBe(1);
      expect(rateAt(db2, 'p', at(y, m, d))).toBe(2);
    },
  );

  it('a frozen data set is indexed once, and a new projects array is indexed afresh', () => {
    const frozen = freeze(dataSet({ projects: [project({ id: 'p', rate: 10 })] }), true);
    expect(rateAt(frozen, 'p', 0)).toBe(10);
    const changed = freeze({ ...frozen, projects: [project({ id: 'p', rate: 12 })] }, true);
    expect(rateAt(changed, 'p', 0)).toBe(12);
    expect(rateAt(frozen, 'p', 0)).toBe(10);
  });

  it('an unfrozen set is read afresh after it changes', () => {
    const open = dataSet({ projects: [project({ id: 'p', rate: 10 })] });
    expect(rateAt(open, 'p', 0)).toBe(10);
    open.projects[0]!.rate = 11;
    expect(rateAt(open, 'p', 0)).toBe(11);
  });
});

describe('billableHours', () => {
  const min = (m: number, s = 0) => m * 60_000 + s * 1000;

  it.each([
    [0, min(7, 29), 0],
    [0, min(7, 30), 0.25],
    [0, min(52, 30), 1],
    [0, min(0), 0],
    [-5, min(22, 30), 0.5],
    [6, min(20), 0.3],
    [6, min(7, 30), 0.1],
    [6, min(2, 59), 0],
    [60, min(90), 2],
  ])('step %i: %i ms bills %s h', (roundMinutes, ms, hours) => {
    const db = dataSet({ settings: { ...dataSet().settings, roundMinutes } });
    expect(billableHours(db, ms)).toBeCloseTo(hours, 12);
  });

  it('values an entry at its billable hours and its start rate', () => {
    const db = dataSet({
      projects: [project({ id: 'p1', rate: 100, rateHistory: [{ from: '2024-03-01', rate: 80 }] })],
    });
    expect(entryValue(db, entry({ id: 'e', startedAt: at(2024, 2, 29, 23, 50), minutes: 20 }))).toBe(25);
    expect(entryValue(db, entry({ id: 'e', startedAt: at(2024, 3, 1, 9), minutes: 20 }))).toBe(20);
  });
});
