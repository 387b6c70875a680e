// The JSON text a save sends: the text JSON.stringify writes for the store's sets, written a
// run of records at a time so that a set of 30,000 entries never holds the page's thread for
// long, and reusing what the last save wrote of a collection for the runs of records that are
// still the same. The store's sets are deeply frozen, so a frozen set's record that is still
// the same object still has the same text; a change replaces only what it touched.

import { isFrozenValue } from './frozen';

/** Waits for a later task, so input and drawing that wait for the thread go first. */
export type Pause = () => Promise<void>;

/** A pause on a new task of its own (timers are clamped to 4 ms when nested, messages not). */
export function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

/** How long the writer may hold the thread before it pauses. */
export const sliceMs = 8;
/** A text longer than this is joined in a slice of its own. */
export const joinAloneChars = 1 << 20;
/** Records written as one run: one call of JSON.stringify, and what a later save reuses. */
export const runRecords = 512;

// What the last save wrote of each collection of a frozen set: the list itself, so the next
// save can tell which records are still the same, and each run's text.
interface Written {
  records: readonly unknown[];
  runs: string[];
}
const lastWritten = new Map<string, Written>();

function sameRun(previous: Written | undefined, records: readonly unknown[], from: number, to: number): string | null {
  if (previous === undefined) return null;
  const run = from / runRecords;
  if (run >= previous.runs.length || Math.min(from + runRecords, previous.records.length) !== to) return null;
  for (let i = from; i < to; i++) {
    if (previous.records[i] !== records[i]) return null;
  }
  return previous.runs[run]!;
}

function hasOwnJson(value: object): boolean {
  return typeof (value as { toJSON?: unknown }).toJSON === 'function';
}

/** Whether work begun for a set is still wanted; asked after every pause. */
export type StillWanted = () => boolean;

// Each member's text (`"key":value`), or null once `stillWanted` said no. A frozen set's
// collections are kept for the next write as each is done, never one begun for a set no longer
// wanted: what is kept is then always the text of the records kept beside it.
async function memberTexts(set: object, pause: Pause, budgetMs: number, stillWanted: StillWanted): Promise<string[] | null> {
  // Asked of the set alone: the engine answers for a list by looking at every record, and a
  // frozen set is taken as deeply frozen, as every set of the store is.
  const frozen = isFrozenValue(set);
  const members: string[] = [];
  let sliceStart = performance.now();
  for (const [key, value] of Object.entries(set)) {
    if (!Array.isArray(value) || hasOwnJson(value)) {
      const text = JSON.stringify(value) as string | undefined;
      if (text !== undefined) members.push(`${JSON.stringify(key)}:${text}`);
      continue;
    }
    const records: readonly unknown[] = value;
    const previous = frozen ? lastWritten.get(key) : undefined;
    const runs: string[] = [];
    for (let from = 0; from < records.length; from += runRecords) {
      const to = Math.min(from + runRecords, records.length);
      runs.push(sameRun(previous, records, from, to) ?? JSON.stringify(records.slice(from, to)).slice(1, -1));
      if (performance.now() - sliceStart >= budgetMs) {
        await pause();
        if (!stillWanted()) return null;
        sliceStart = performance.now();
      }
    }
    if (frozen) lastWritten.set(key, { records, runs });
    else lastWritten.delete(key);
    members.push(`${JSON.stringify(key)}:[${runs.join(',')}]`);
  }
  return members;
}

const always: StillWanted = () => true;

/**
 * The text `JSON.stringify(set)` writes for a set of plain JSON data, pausing with `pause`
 * whenever the writer has held the thread for `budgetMs`. `set` is read as it is when called;
 * a set that replaces it meanwhile does not change the text.
 */
export async function dataSetText(set: object, pause: Pause = nextTask, budgetMs = sliceMs): Promise<string> {
  if (hasOwnJson(set)) return JSON.stringify(set);
  const members = (await memberTexts(set, pause, budgetMs, always))!;
  // Joining megabytes of text is a slice of its own.
  if (members.reduce((chars, member) => chars + member.length, 0) > joinAloneChars) await pause();
  return `{${members.join(',')}}`;
}

/**
 * Writes ahead, in slices with `pause` between them, the text of a frozen set's collections
 * that the next `dataSetText` of it (or of a set sharing its records) reuses, so the first
 * write after a load costs what a later one does. Stops at the first pause after which
 * `stillWanted` says no; nothing for a set that is not frozen, whose records may still change.
 */
export async function prepareDataSetText(set: object, pause: Pause, stillWanted: StillWanted, budgetMs = sliceMs): Promise<void> {
  if (hasOwnJson(set) || !isFrozenValue(set)) return;
  await pause();
  if (stillWanted()) await memberTexts(set, pause, budgetMs, stillWanted);
}

/**
 * A pause until the page is idle, where the engine offers idle callbacks, or for a short while
 * otherwise, so work done ahead of need gives way to input, drawing and the page's own work.
 */
export function idlePeriod(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof window.requestIdleCallback === 'function') window.requestIdleCallback(() => resolve(), { timeout: 1000 });
    else window.setTimeout(resolve, 50);
  });
}
