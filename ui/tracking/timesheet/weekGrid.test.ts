import { describe, expect, it } from 'vitest';
import { toDayString } from '../../model/days';
import { client, dataSet, entry, project } from '../../model/testing/builders';
import { cellHasTime, columnTotals, dayColumn, timesheetRows, weekBounds, weekLabel, weekStartMs } from './weekGrid';

const local = (y: number, m: number, d: number, h = 0, min = 0) => new Date(y, m - 1, d, h, min).getTime();

describe('weekStartMs', () => {
  it.each([
    ['a Wednesday', local(2026, 6, 10, 14), 0, local(2026, 6, 8)],
    ['a Sunday', local(2026, 6, 14, 23, 59), 0, local(2026, 6, 8)],
    ['a Monday at midnight', local(2026, 6, 8), 0, local(2026, 6, 8)],
    ['two weeks back', local(2026, 6, 10, 14), 2, local(2026, 5, 25)],
    // Weeks holding a change of clocks in Berlin (29 March, 25 October 2026) or New York
    // (8 March, 1 November 2026), counted back from the week after.
    ['back over the European spring change', local(2026, 4, 1, 12), 1, local(2026, 3, 23)],
    ['back over the European autumn change', local(2026, 10, 28, 12), 1, local(2026, 10, 19)],
    ['back over the American spring change', local(2026, 3, 11, 12), 1, local(2026, 3, 2)],
    ['back over the American autumn change', local(2026, 11, 4, 12), 1, local(2026, 10, 26)],
  ])('on %s', (_, now, offset, monday) => {
    expect(weekStartMs(offset, now)).toBe(monday);
  });
});

describe('weekBounds', () => {
  it.each([
    ['European spring change', local(2026, 3, 23)],
    ['European autumn change', local(2026, 10, 19)],
    ['American spring change', local(2026, 3, 2)],
    ['American autumn change', local(2026, 10, 26)],
  ])('gives seven local days across the %s', (_, monday) => {
    const bounds = weekBounds(monday);
    expect(bounds).toHaveLength(8);
    bounds.forEach((at, n) => {
      const d = new Date(at);
      expect([d.getHours(), d.getMinutes(), d.getDay()]).toEqual([0, 0, (1 + n) % 7]);
      // The calendar day counted in UTC, where no day is longer than another.
      const m = new Date(monday);
      const expected = new Date(Date.UTC(m.getFullYear(), m.getMonth(), m.getDate() + n)).toISOString().slice(0, 10);
      expect(toDayString(at)).toBe(expected);
    });
  });

  it('puts a moment into the column of its local date', () => {
    const bounds = weekBounds(local(2026, 3, 23));
    expect(dayColumn(bounds, local(2026, 3, 29, 23, 30))).toBe(6);
    expect(dayColumn(bounds, local(2026, 3, 29, 0, 0))).toBe(6);
    expect(dayColumn(bounds, local(2026, 3, 28, 23, 59))).toBe(5);
    expect(dayColumn(bounds, local(2026, 3, 30))).toBe(-1);
    expect(dayColumn(bounds, local(2026, 3, 22, 23, 59))).toBe(-1);
  });

  it('labels the week with its first and seventh day', () => {
    expect(weekLabel(weekBounds(local(2026, 10, 19)))).toBe(
      `${new Date(2026, 9, 19).toLocaleDateString(undefined, { month: 'short', day: 'numeric' })} – ${new Date(2026, 9, 25).toLocaleDateString(undefined, { month: 'short', day: 'numeric' })}`,
    );
  });
});

describe('timesheetRows', () => {
  const bounds = weekBounds(local(2026, 10, 19));
  const base = {
    clients: [client({ id: 'c1', name: 'Acme' }), client({ id: 'c2', name: '' })],
    projects: [project({ id: 'p1', name: 'Site' }), project({ id: 'p2', name: 'Retainer', fixedFee: 500, clientId: 'c2' })],
    tasks: [{ id: 't1', projectId: 'p1', name: 'Design', archived: false }],
  };

  it('makes one row per project and task in first-occurrence order, with their labels', () => {
    const db = dataSet({
      ...base,
      entries: [
        entry({ id: 'a', projectId: 'p2', startedAt: local(2026, 10, 20, 9) }),
        entry({ id: 'b', projectId: 'p1', taskId: 't1', startedAt: local(2026, 10, 21, 9) }),
        entry({ id: 'c', projectId: 'p1', startedAt: local(2026, 10, 25, 23, 30) }),
        entry({ id: 'd', projectId: 'p1', taskId: 'gone', startedAt: local(2026, 10, 22, 9) }),
        entry({ id: 'e', projectId: 'missing', startedAt: local(2026, 10, 22, 9) }),
        entry({ id: 'f', projectId: 'p1', taskId: 't1', startedAt: local(2026, 10, 26, 0) }),
        entry({ id: 'g', projectId: 'p1', taskId: undefined, startedAt: local(2026, 10, 19, 0) }),
      ],
    });
    const rows = timesheetRows(db, bounds);
    expect(rows.map((r) => [r.label, r.taskId, r.cells])).toEqual([
      ['Retainer (fixed fee)', null, [0, 1, 0, 0, 0, 0, 0]],
      ['Acme · Site · Design', 't1', [0, 0, 1, 0, 0, 0, 0]],
      ['Acme · Site', null, [1, 0, 0, 0, 0, 0, 1]],
      ['Acme · Site · ', 'gone', [0, 0, 0, 1, 0, 0, 0]],
    ]);
  });

  it('sums billable hours per cell and per column without floating-point noise', () => {
    const tuesday = local(2026, 10, 20, 9);
    const quarter = dataSet({
      ...base,
      entries: [entry({ id: 'a', startedAt: tuesday, minutes: 20 }), entry({ id: 'b', startedAt: tuesday + 3_600_000, minutes: 35 })],
    });
    expect(timesheetRows(quarter, bounds)[0]!.cells[1]).toBe(0.75);

    const tenths = dataSet({
      ...base,
      settings: { ...dataSet().settings, roundMinutes: 6 },
      entries: [
        entry({ id: 'a', startedAt: tuesday, minutes: 6 }),
        entry({ id: 'b', startedAt: tuesday, minutes: 6 }),
        entry({ id: 'c', startedAt: tuesday, minutes: 6 }),
        entry({ id: 'd', projectId: 'p2', startedAt: tuesday, minutes: 6 }),
        entry({ id: 'e', projectId: 'p2', startedAt: tuesday, minutes: 12 }),
      ],
    });
    const rows = timesheetRows(tenths, bounds);
    expect(rows.map((r) => r.cells[1])).toEqual([0.3, 0.3]);
    expect(columnTotals(rows)).toEqual([0, 0.6, 0, 0, 0, 0, 0]);
  });

  it('finds time in a cell even when it rounds to nothing', () => {
    const db = dataSet({ ...base, entries: [entry({ id: 'a', startedAt: local(2026, 10, 25, 23, 50), minutes: 5 })] });
    expect(timesheetRows(db, bounds)[0]!.cells[6]).toBe(0);
    expect(cellHasTime(db, local(2026, 10, 25, 3), 'p1', null)).toBe(true);
    expect(cellHasTime(db, local(2026, 10, 25, 3), 'p1', 't1')).toBe(false);
    expect(cellHasTime(db, local(2026, 10, 26, 3), 'p1', null)).toBe(false);
  });
});
