import { describe, expect, it } from 'vitest';
import type { TimelineBlock } from '../../model/types';
import { blockDurationText, blockHours, dayBlocks, dayRange, entryFromBlocks, loggedBlocksToast, tickedBlocks, timelineSignature } from './timelineDay';

const local = (y: number, m: number, d: number, h = 0, min = 0, s = 0) => new Date(y, m - 1, d, h, min, s).getTime();
const block = (id: string, startedAt: number, minutes: number, title = id, app = 'Editor'): TimelineBlock => ({
  id,
  app,
  title,
  startedAt,
  endedAt: startedAt + minutes * 60_000,
});

describe('dayRange', () => {
  it.each([
    ['the European spring change', '2026-03-29', 23],
    ['the European autumn change', '2026-10-25', 25],
    ['the American spring change', '2026-03-08', 23],
    ['the American autumn change', '2026-11-01', 25],
    ['an ordinary day', '2026-06-10', 24],
  ])('runs from midnight to midnight on %s', (_, day, berlinOrNewYorkHours) => {
    const range = dayRange(day)!;
    expect(new Date(range.start).getHours()).toBe(0);
    expect(new Date(range.end).getHours()).toBe(0);
    expect(new Date(range.end).getDate()).toBe(new Date(range.start).getDate() + 1);
    // Only the zone whose clocks change that day sees the short or long day.
    expect([24, berlinOrNewYorkHours]).toContain((range.end - range.start) / 3_600_000);
  });

  it('reads no day from a cleared date field', () => {
    expect(dayRange('')).toBeNull();
    expect(dayBlocks([block('a', local(2026, 6, 10, 9), 5)], '')).toEqual([]);
  });
});

describe('dayBlocks', () => {
  it('keeps a block on the day it starts, earliest first, across a change of clocks', () => {
    const late = block('late', local(2026, 10, 25, 23, 59, 50), 20);
    const early = block('early', local(2026, 10, 25, 0, 0), 5);
    const before = block('before', local(2026, 10, 24, 23, 50), 30);
    const noon = block('noon', local(2026, 10, 25, 12), 5);
    const timeline = [late, before, noon, early];
    expect(dayBlocks(timeline, '2026-10-25').map((b) => b.id)).toEqual(['early', 'noon', 'late']);
    expect(dayBlocks(timeline, '2026-10-26').map((b) => b.id)).toEqual([]);
    expect(dayBlocks(timeline, '2026-10-24').map((b) => b.id)).toEqual(['before']);
  });

  it.each([
    ['in the sampler’s order', ['early', 'twin1', 'twin2', 'noon']],
    ['out of order', ['noon', 'twin1', 'early', 'twin2']],
  ])('keeps blocks that start together in their order, the list given %s', (_, order) => {
    const at = local(2026, 6, 10, 9);
    const all = { early: block('early', at - 60_000, 1), twin1: block('twin1', at, 1), twin2: block('twin2', at, 3), noon: block('noon', local(2026, 6, 10, 12), 5) };
    const timeline = order.map((id) => all[id as keyof typeof all]);
    expect(dayBlocks(timeline, '2026-06-10').map((b) => b.id)).toEqual(['early', 'twin1', 'twin2', 'noon']);
  });
});

describe('tickedBlocks and blockHours', () => {
  const day = [block('a', local(2026, 6, 10, 9), 30), block('b', local(2026, 6, 10, 10), 15), block('c', local(2026, 6, 10, 11), 45)];

  it.each([
    ['nothing ticked', [], [], 0],
    ['ticks in another order than the blocks', ['c', 'a'], ['a', 'c'], 1.25],
    ['a tick on another day', ['elsewhere', 'b'], ['b'], 0.25],
  ])('%s', (_, ids, shown, hours) => {
    const ticked = tickedBlocks(day, new Set(ids));
    expect(ticked.map((b) => b.id)).toEqual(shown);
    expect(blockHours(ticked)).toBe(hours);
  });
});

describe('blockDurationText and timelineSignature', () => {
  it.each([
    [71, '<1m'],
    [72, '0.0h'],
    [90 * 60, '1.5h'],
  ])('a block of %i s reads %s', (seconds, text) => {
    expect(blockDurationText({ ...block('a', 0, 0), endedAt: seconds * 1000 })).toBe(text);
  });

  it('counts the blocks and their latest end', () => {
    expect(timelineSignature([])).toBe('0:0');
    expect(timelineSignature([block('a', 1000, 1), block('b', 0, 10)])).toBe('2:600000');
    expect(timelineSignature([{ ...block('a', 0, 1), endedAt: undefined as unknown as number }])).toBe('1:0');
  });

  it('reads a list that can still change anew, and a frozen one as it was', () => {
    const open = [block('a', 0, 1)];
    expect(timelineSignature(open)).toBe('1:60000');
    open.push(block('b', 0, 2));
    expect(timelineSignature(open)).toBe('2:120000');
    const frozen = Object.freeze([block('a', 0, 1), block('b', 0, 3)]);
    expect(timelineSignature(frozen)).toBe('2:180000');
  });
});

describe('entryFromBlocks', () => {
  const morning = block('m', local(2026, 6, 10, 9), 30, 'Spec — Editor');
  const afternoon = block('a', local(2026, 6, 10, 14), 30, 'Mail');

  it('logs the summed length from the first start, without the gaps, titles as the note', () => {
    expect(entryFromBlocks([morning, afternoon], 'p1', '  ')).toEqual({
      projectId: 'p1',
      taskId: null,
      startedAt: local(2026, 6, 10, 9),
      endedAt: local(2026, 6, 10, 10),
      note: 'Spec — Editor · Mail',
      tags: ['timeline'],
      billable: true,
      invoicedId: null,
    });
    expect(loggedBlocksToast([morning, afternoon], 'Site')).toBe('Logged 1.0h from 2 blocks to Site.');
    expect(loggedBlocksToast([morning], 'Site')).toBe('Logged 0.5h from 1 block to Site.');
  });

  it.each([
    ['a typed note', [morning], ' Review ', 'Review'],
    ['the first three titles', ['1', '2', '3', '4'].map((t, n) => block(t, local(2026, 6, 10, 9 + n), 5, `T${t}`)), '', 'T1 · T2 · T3'],
    ['"Timeline" without titles', [block('x', local(2026, 6, 10, 9), 5, '')], '', 'Timeline'],
  ])('takes %s as the note', (_, ticked, note, expected) => {
    expect(entryFromBlocks(ticked, 'p1', note)).toMatchObject({ note: expected });
  });

  it('asks for a project first, then for blocks with length', () => {
    expect(entryFromBlocks([morning], '', '')).toEqual({ error: 'Pick a project first.' });
    expect(entryFromBlocks([], 'p1', '')).toEqual({ error: 'Select at least one block.' });
    expect(entryFromBlocks([block('z', 0, 0)], 'p1', '')).toEqual({ error: 'Select at least one block.' });
  });
});
