import { freeze } from 'immer';
import { describe, expect, it } from 'vitest';
import { entry } from '../model/testing/builders';
import type { TimeEntry } from '../model/types';
import { entriesNewestFirst } from './entriesOrder';

function reference(entries: readonly TimeEntry[]): string[] {
  return entries
    .map((e, i) => ({ e, i }))
    .sort((a, b) => b.e.startedAt - a.e.startedAt || a.i - b.i)
    .map(({ e }) => e.id);
}

function seeded(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

describe('entriesNewestFirst', () => {
  it('matches a full stable sort after every kind of change', () => {
    const random = seeded(11);
    // Few distinct start times, so ties (kept in stored order) are common.
    const start = () => 1_000 * Math.floor(random() * 40);
    let next = 0;
    const make = () => entry({ id: `e${next++}`, startedAt: start() });
    let entries: TimeEntry[] = Array.from({ length: 300 }, make);
    for (let step = 0; step < 400; step++) {
      const copy = [...entries];
      const at = Math.floor(random() * copy.length);
      const kind = Math.floor(random() * 6);
      if (kind === 0) copy.push(make());
      else if (kind === 1) copy.splice(at, 1);
      else if (kind === 2) copy[at] = { ...copy[at]!, note: `edit ${step}` };
      else if (kind === 3) copy[at] = { ...copy[at]!, startedAt: start() };
      else if (kind === 4) copy.splice(at, 0, make());
      else copy.splice(at, 3);
      entries = freeze(copy, false) as TimeEntry[];
      expect(entriesNewestFirst(entries).map((e) => e.id)).toEqual(reference(entries));
    }
  });

  it('sorts an array that may still change afresh each time', () => {
    const entries = [entry({ id: 'a', startedAt: 1 }), entry({ id: 'b', startedAt: 2 })];
    expect(entriesNewestFirst(entries).map((e) => e.id)).toEqual(['b', 'a']);
    entries.push(entry({ id: 'c', startedAt: 3 }));
    expect(entriesNewestFirst(entries).map((e) => e.id)).toEqual(['c', 'b', 'a']);
  });
});
