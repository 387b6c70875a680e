// The JSON text a save sends: the text JSON.stringify writes for the store's sets, written a
// run of records at a time so that a set of 30,000 entries never holds the page's thread for
// long, and reusing what the last save wrote of a collection for the runs of records that are
// still the same. The store's sets are deeply frozen, so a frozen set's record that is still
// the same object still has the same text; a change replaces only what it touched. The text
// can be written as its UTF-8 bytes, each run encoded once, so a save to the native side does
// not encode megabytes of unchanged records again every time.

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

// What the last save in one form wrote of each collection of a frozen set: the list itself,
// so the next save can tell which records are still the same, and each run as written.
interface Written<T> {
  records: readonly unknown[];
  runs: T[];
}

/** A piece of a text: characters, or bytes (whose count is what joining a text costs). */
type Piece = string | Uint8Array;

/** A form a set's JSON text is written in: the text itself, or its UTF-8 bytes. */
export interface TextForm<T extends Piece> {
  /** A piece of the text in this form. */
  of(text: string): T;
  /** The pieces, in order, as one. */
  join(pieces: readonly T[]): T;
  /** What the last write in this form kept of each collection. */
  readonly written: Map<string, Written<T>>;
}

export const asText: TextForm<string> = {
  of: (text) => text,
  join: (pieces) => pieces.join(''),
  written: new Map(),
};

const encoder = new TextEncoder();

// Every run is the JSON text of whole records, where JSON.stringify has escaped any lone
// surrogate, so encoding the runs one by one gives the bytes of the whole text.
export const asBytes: TextForm<Uint8Array> = {
  of: (text) => encoder.encode(text),
  join(pieces) {
    const whole = new Uint8Array(pieces.reduce((bytes, piece) => bytes + piece.length, 0));
    let at = 0;
    for (const piece of pieces) {
      whole.set(piece, at);
      at += piece.length;
    }
    return whole;
  },
  written: new Map(),
};

function sameRun<T>(previous: Written<T> | undefined, records: readonly unknown[], from: number, to: number): T | null {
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

// The pieces of the set's text between its braces, or null once `stillWanted` said no. A
// frozen set's collections are kept for the next write as each is done, never one begun for a
// set no longer wanted: what is kept is then always the text of the records kept beside it.
async function memberPieces<T extends Piece>(form: TextForm<T>, set: object, pause: Pause, budgetMs: number, stillWanted: StillWanted): Promise<T[] | null> {
  // Asked of the set alone: the engine answers for a list by looking at every record, and a
  // frozen set is taken as deeply frozen, as every set of the store is.
  const frozen = isFrozenValue(set);
  const pieces: T[] = [];
  const comma = form.of(',');
  let sliceStart = performance.now();
  for (const [key, value] of Object.entries(set)) {
    if (!Array.isArray(value) || hasOwnJson(value)) {
      const text = JSON.stringify(value) as string | undefined;
      if (text !== undefined) pieces.push(form.of(`${pieces.length > 0 ? ',' : ''}${JSON.stringify(key)}:${text}`));
      continue;
    }
    const records: readonly unknown[] = value;
    const previous = frozen ? form.written.get(key) : undefined;
    const runs: T[] = [];
    for (let from = 0; from < records.length; from += runRecords) {
      const to = Math.min(from + runRecords, records.length);
      runs.push(sameRun(previous, records, from, to) ?? form.of(JSON.stringify(records.slice(from, to)).slice(1, -1)));
      if (performance.now() - sliceStart >= budgetMs) {
        await pause();
        if (!stillWanted()) return null;
        sliceStart = performance.now();
      }
    }
    if (frozen) form.written.set(key, { records, runs });
    else form.written.delete(key);
    pieces.push(form.of(`${pieces.length > 0 ? ',' : ''}${JSON.stringify(key)}:[`));
    runs.forEach((run, i) => {
      if (i > 0) pieces.push(comma);
      pieces.push(run);
    });
    pieces.push(form.of(']'));
  }
  return pieces;
}

const always: StillWanted = () => true;

/**
 * The text `JSON.stringify(set)` writes for a set of plain JSON data, in `form`, pausing with
 * `pause` whenever the writer has held the thread for `budgetMs`. `set` is read as it is when
 * called; a set that replaces it meanwhile does not change the text.
 */
export async function dataSetIn<T extends Piece>(form: TextForm<T>, set: object, pause: Pause = nextTask, budgetMs = sliceMs): Promise<T> {
  if (hasOwnJson(set)) return form.of(JSON.stringify(set));
  const pieces = (await memberPieces(form, set, pause, budgetMs, always))!;
  // Joining megabytes of text is a slice of its own.
  if (pieces.reduce((size, piece) => size + piece.length, 0) > joinAloneChars) await pause();
  return form.join([form.of('{'), ...pieces, form.of('}')]);
}

/**
 * Writes ahead in `form`, in slices with `pause` between them, the text of a frozen set's
 * collections that the next `dataSetIn` of it in that form (or of a set sharing its records)
 * reuses, so the first write after a load costs what a later one does. Stops at the first
 * pause after which `stillWanted` says no; nothing for a set that is not frozen, whose records
 * may still change.
 */
export async function prepareDataSetText(
  set: object,
  pause: Pause,
  stillWanted: StillWanted,
  form: TextForm<Piece> = asText,
  budgetMs = sliceMs,
): Promise<void> {
  if (hasOwnJson(set) || !isFrozenValue(set)) return;
  await pause();
  if (stillWanted()) await memberPieces(form, set, pause, budgetMs, stillWanted);
}
