// The entries newest first, kept up to date cheaply. A full sort of tens of thousands of
// entries costs more than a frame, while almost every change (an edit, an append, a removal)
// leaves most of the order intact, so the order of the previous entries array is carried over
// to the next one and only the entries that came or went are placed.
import type { TimeEntry } from '../model/types';
import { isFrozenValue } from '../model/frozen';

interface Order {
  entries: readonly TimeEntry[];
  /** Positions in `entries`, newest start first; equal starts in stored order. */
  positions: number[];
  sorted: readonly TimeEntry[];
}

// More insertions than this are cheaper as a full sort.
const maxInsertions = 256;

let last: Order | null = null;
const byArray = new WeakMap<readonly TimeEntry[], Order>();

function fullSort(entries: readonly TimeEntry[]): number[] {
  const positions = entries.map((_, i) => i);
  return positions.sort((a, b) => entries[b]!.startedAt - entries[a]!.startedAt || a - b);
}

/** Where `position` goes among `positions` (sorted by start descending, then position ascending). */
function insertionPoint(entries: readonly TimeEntry[], positions: readonly number[], position: number): number {
  const start = entries[position]!.startedAt;
  let low = 0;
  let high = positions.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    const other = positions[mid]!;
    const otherStart = entries[other]!.startedAt;
    if (otherStart > start || (otherStart === start && other < position)) low = mid + 1;
    else high = mid;
  }
  return low;
}

/**
 * The order of `next` derived from the order of `previous`. Entries are paired in stored order
 * when they are the same record or start at the same moment; the pairing keeps stored order,
 * so paired entries keep their relative place, and unpaired new entries are placed by binary
 * search. The result is a correct order however the pairing turns out; a poor pairing only
 * costs time. Null when a full sort is cheaper.
 */
function derive(previous: Order, next: readonly TimeEntry[]): number[] | null {
  const prev = previous.entries;
  const newPosition = new Int32Array(prev.length).fill(-1);
  const inserted: number[] = [];
  let i = 0;
  let j = 0;
  while (i < prev.length && j < next.length) {
    const a = prev[i]!;
    const b = next[j]!;
    if (a === b || a.startedAt === b.startedAt) {
      newPosition[i++] = j++;
    } else if (prev.length - i > next.length - j) {
      i++;
    } else {
      inserted.push(j++);
    }
    if (inserted.length > maxInsertions) return null;
  }
  while (j < next.length) inserted.push(j++);
  if (inserted.length > maxInsertions) return null;
  const positions: number[] = [];
  for (const old of previous.positions) {
    const moved = newPosition[old]!;
    if (moved >= 0) positions.push(moved);
  }
  for (const position of inserted) positions.splice(insertionPoint(next, positions, position), 0, position);
  return positions;
}

/** All entries, newest start first; equal starts keep their stored order. */
export function entriesNewestFirst(entries: readonly TimeEntry[]): readonly TimeEntry[] {
  const cached = byArray.get(entries);
  if (cached) return cached.sorted;
  const positions = (last && derive(last, entries)) ?? fullSort(entries);
  const order: Order = { entries, positions, sorted: positions.map((p) => entries[p]!) };
  // Only a frozen array is sure not to change behind the cache's back.
  if (isFrozenValue(entries)) {
    byArray.set(entries, order);
    last = order;
  }
  return order.sorted;
}
