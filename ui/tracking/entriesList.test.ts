import { freeze } from 'immer';
import { describe, expect, it } from 'vitest';
import { dataSet, entry, project } from '../model/testing/builders';
import type { DataSet } from '../model/types';
import { selectedCount, shownEntries, toggledSelection, type SelectionInput } from './entriesList';

const now = new Date(2026, 5, 15, 12).getTime();
const hour = 3_600_000;

describe('shownEntries', () => {
  const db = freeze(
    dataSet({
      projects: [project({ id: 'p1', name: 'Client portal' }), project({ id: 'p2', name: 'Other' })],
      entries: [
        entry({ id: 'tagged', projectId: 'p2', tags: ['x', 'cli'], startedAt: now - 3 * hour }),
        entry({ id: 'named', projectId: 'p1', startedAt: now - 1 * hour }),
        entry({ id: 'noted', projectId: 'p2', note: 'Call with CLIENT', startedAt: now - 2 * hour }),
        entry({ id: 'none', projectId: 'p2', note: 'lunch', startedAt: now - 2 * hour }),
        entry({ id: 'orphan', projectId: 'gone', note: 'x', startedAt: now }),
      ],
    }),
    true,
  ) as DataSet;

  it('sorts newest first, equal starts in stored order', () => {
    expect(shownEntries(db, '').map((e) => e.id)).toEqual(['orphan', 'named', 'noted', 'none', 'tagged']);
  });

  it.each([
    ['cli', ['named', 'noted', 'tagged']],
    ['CLI', ['named', 'noted', 'tagged']],
    ['x cli', ['tagged']],
    ['portal', ['named']],
    ['nothing', []],
    // A match never runs from one field into the next.
    ['lunchother', []],
  ])('search %j shows %j', (search, ids) => {
    expect(shownEntries(db, search).map((e) => e.id)).toEqual(ids);
  });
});

describe('toggledSelection', () => {
  const settings = { ...dataSet().settings, lockAfterDays: 7 };
  const shown = [
    entry({ id: 'a', startedAt: now }),
    entry({ id: 'billed', startedAt: now, invoicedId: 'i' }),
    entry({ id: 'free', startedAt: now, billable: false }),
    entry({ id: 'old', startedAt: now - 8 * 24 * hour }),
    entry({ id: 'b', startedAt: now }),
    entry({ id: 'c', startedAt: now }),
  ];
  const input = (selected: string[], anchor: number): SelectionInput => ({
    selected: new Set(selected), shown, entries: shown, settings, now, anchor,
  });

  it('adds only selectable entries of a shift range and keeps the anchor', () => {
    const result = toggledSelection(input(['c'], 0), 'b', 4, true)!;
    expect([...result.selected].sort()).toEqual(['a', 'b', 'c']);
    expect(result.anchor).toBe(0);
  });

  it('never removes within a range', () => {
    const result = toggledSelection(input(['a', 'b'], 4), 'a', 0, true)!;
    expect([...result.selected].sort()).toEqual(['a', 'b']);
  });

  it('toggles one entry and sets the anchor without one, shift or not', () => {
    expect(toggledSelection(input([], -1), 'b', 4, true)).toEqual({ selected: new Set(['b']), anchor: 4 });
    expect(toggledSelection(input(['b'], 2), 'b', 4)).toEqual({ selected: new Set(), anchor: 4 });
    expect(toggledSelection(input([], 2), 'a')).toEqual({ selected: new Set(['a']), anchor: 2 });
  });

  it.each(['billed', 'free', 'old'])('refuses to add %s but lets it be taken out', (id) => {
    expect(toggledSelection(input([], -1), id, 1)).toBeNull();
    expect(toggledSelection(input([id], -1), id, 1)!.selected.has(id)).toBe(false);
  });

  it('ignores an entry that is gone', () => {
    expect(toggledSelection(input(['a'], 0), 'gone', 1)).toBeNull();
  });
});

describe('selectedCount', () => {
  it('counts only existing, uninvoiced, billable selections, whatever their age', () => {
    const entries = [
      entry({ id: 'a' }),
      entry({ id: 'old', startedAt: 0 }),
      entry({ id: 'billed', invoicedId: 'i' }),
      entry({ id: 'free', billable: false }),
    ];
    expect(selectedCount(new Set(['a', 'old', 'billed', 'free', 'deleted']), entries)).toBe(2);
    expect(selectedCount(new Set(), entries)).toBe(0);
  });
});
