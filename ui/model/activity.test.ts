import { describe, expect, it } from 'vitest';
import { appendCapped, clearActivity, logActivity, recentActivity } from './activity';
import { dataSet } from './testing/builders';
import type { ActivityItem } from './types';

const item = (n: number): ActivityItem => ({ id: `a${n}`, ts: n, kind: 'client', detail: `#${n}` });
const log = (count: number) => Array.from({ length: count }, (_, i) => item(i));

describe('activity log', () => {
  it.each([
    [0, 500, 1, 'a0'],
    [499, 500, 500, 'a0'],
    [500, 500, 500, 'a1'],
    [3, 2, 2, 'a2'],
  ])('appending to %i items with limit %i keeps %i, the oldest left %s', (count, limit, kept, oldest) => {
    const list = log(count);
    const next = appendCapped(list, item(1000), limit);
    expect(next).toHaveLength(kept);
    expect(next[0]!.id).toBe(kept === 1 ? 'a1000' : oldest);
    expect(next.at(-1)!.id).toBe('a1000');
    expect(list).toHaveLength(count);
  });

  it('appendCapped treats a missing list as empty', () => {
    expect(appendCapped(undefined, 1)).toEqual([1]);
  });

  it('logActivity appends a dated line with a fresh id and returns it', () => {
    const db = dataSet({ activity: log(500) });
    const added = logActivity(db, 'invoice', 'Invoice INV-2026-0001 voided', 1234);
    expect(added).toMatchObject({ ts: 1234, kind: 'invoice', detail: 'Invoice INV-2026-0001 voided' });
    expect(db.activity).toHaveLength(500);
    expect(db.activity.at(-1)).toBe(added);
    expect(db.activity.filter((a) => a.id === added.id)).toHaveLength(1);
  });

  it('recentActivity gives the newest first; clearActivity empties the log', () => {
    expect(recentActivity(log(30), 8).map((a) => a.ts)).toEqual([29, 28, 27, 26, 25, 24, 23, 22]);
    expect(recentActivity(undefined)).toEqual([]);
    expect(recentActivity(log(30), 0)).toEqual([]);
    expect(recentActivity(log(3), 8).map((a) => a.ts)).toEqual([2, 1, 0]);
    const db = dataSet({ activity: log(3) });
    clearActivity(db);
    expect(db.activity).toEqual([]);
  });
});
