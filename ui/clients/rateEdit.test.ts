import { produce } from 'immer';
import { describe, expect, it } from 'vitest';
import { addLocalDays, toDayString } from '../model/days';
import { rateAt } from '../model/rates';
import { dataSet, entry, project } from '../model/testing/builders';
import type { DataSet } from '../model/types';
import { applyRateEdit, rateHistoryTitle } from './rateEdit';

const now = new Date(2026, 5, 15, 12, 0).getTime();
const daysAgo = (n: number) => addLocalDays(now, -n);
const edit = (db: DataSet, rate: number) => produce(db, (d) => applyRateEdit(d, 'p1', rate, now));

describe('applyRateEdit', () => {
  it('back-dates the old rate to the oldest entry and keeps it for earlier work', () => {
    const db = dataSet({
      projects: [project({ id: 'p1', rate: 100, rateHistory: [{ from: toDayString(daysAgo(10)), rate: 100 }] })],
      entries: [entry({ id: 'old', projectId: 'p1', startedAt: daysAgo(30) }), entry({ id: 'new', projectId: 'p1', startedAt: daysAgo(5) })],
    });
    const after = edit(db, 120);
    expect(after.projects[0]!.rateHistory).toEqual([
      { from: toDayString(daysAgo(30)), rate: 100 },
      { from: toDayString(daysAgo(10)), rate: 100 },
      { from: toDayString(now), rate: 120 },
    ]);
    expect(after.projects[0]!.rate).toBe(120);
    expect(rateAt(after, 'p1', daysAgo(30))).toBe(100);
    expect(rateAt(after, 'p1', daysAgo(5))).toBe(100);
    expect(rateAt(after, 'p1', now)).toBe(120);
  });

  it('records the old and the new rate from today on a project without history or entries', () => {
    const after = edit(dataSet({ projects: [project({ id: 'p1', rate: 50 })] }), 60);
    expect(after.projects[0]!.rateHistory).toEqual([
      { from: toDayString(now), rate: 50 },
      { from: toDayString(now), rate: 60 },
    ]);
    expect(rateAt(after, 'p1', now)).toBe(60);
    expect(rateAt(after, 'p1', daysAgo(3))).toBe(60);
  });

  it.each([
    ['imported, no history', undefined],
    ['one step at 0', [{ from: '2026-01-01', rate: 0 }]],
    ['two steps at 0', [{ from: '2026-01-01', rate: 0 }, { from: '2026-03-01', rate: 0 }]],
  ])('prices earlier unpriced work with the new rate (%s)', (_, rateHistory) => {
    const db = dataSet({
      projects: [project({ id: 'p1', rate: 0, rateHistory })],
      entries: [entry({ id: 'old', projectId: 'p1', startedAt: daysAgo(40) })],
    });
    const after = edit(db, 90);
    expect(after.projects[0]!.rate).toBe(90);
    expect(after.projects[0]!.rateHistory).toEqual([{ from: toDayString(daysAgo(40)), rate: 90 }]);
    expect(rateAt(after, 'p1', daysAgo(40))).toBe(90);
    expect(rateAt(after, 'p1', now)).toBe(90);
  });

  it('keeps a real earlier rate even when a later step was 0', () => {
    const db = dataSet({
      projects: [project({ id: 'p1', rate: 0, rateHistory: [{ from: '2026-01-01', rate: 80 }, { from: '2026-03-01', rate: 0 }] })],
      entries: [entry({ id: 'old', projectId: 'p1', startedAt: new Date(2026, 1, 1).getTime() })],
    });
    const after = edit(db, 90);
    expect(rateAt(after, 'p1', new Date(2026, 1, 1).getTime())).toBe(80);
    expect(rateAt(after, 'p1', now)).toBe(90);
  });

  it('does not add a step when the rate is unchanged, and ignores a missing project', () => {
    const db = dataSet({ projects: [project({ id: 'p1', rate: 70, rateHistory: [{ from: '2026-01-01', rate: 70 }] })] });
    expect(edit(db, 70).projects[0]!.rateHistory).toEqual([{ from: '2026-01-01', rate: 70 }]);
    const gone = produce(db, (d) => applyRateEdit(d, 'nope', 10, now));
    expect(gone.projects).toEqual(db.projects);
  });
});

describe('rateHistoryTitle', () => {
  it('lists the steps in stored order', () => {
    expect(rateHistoryTitle([{ from: '2026-02-01', rate: 90 }, { from: '2026-01-01', rate: 80 }])).toBe(
      '2026-02-01: 90, 2026-01-01: 80',
    );
  });
});
