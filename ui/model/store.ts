// The module-level store of the whole data set. Contract: everything here runs on the page's
// single thread; the current set is deeply frozen (its lists, in the built page, only known
// frozen: see frozen.ts) and replaced, never changed in place.
import { enableArrayMethods, Immer } from 'immer';
import { errorText, hasNativeBridge, invokeNative } from './bridge';
import { asBytes, asText, dataSetIn, prepareDataSetText } from './dataSetText';
import { idlePeriod } from './idleWork';
import { loadGenerationMember, splitLoadReply } from './loadGeneration';
import { answerIsFrozenFromMemory, freezeChanges, freezeData, freezeValue, isFrozenValue } from './frozen';
import { normalizeChange, normalizeDataSet } from './normalize';
import { showToast } from './toast';
import type { DataSet, TimelineBlock } from './types';

export { hasNativeBridge } from './bridge';

/** Browser-storage key of the whole set when the page runs without the native side. */
export const localStorageKey = 'brevlin-db-v1';
export const saveDelayMs = 250;

export const nativeSaveFailedToast =
  'Could not save to timesheet.db. Your latest change may not survive a restart — check disk space and permissions.';
export const browserSaveFailedToast =
  'Could not save this change — browser storage is full or unavailable.';

// Changes are drafted without immer's own freezing, which asks the engine whether the previous
// list was frozen for every list a change copies (the web view's engine answers by looking at
// every element); the store freezes what a change made itself. Immer still asks about a list's
// previous version when a change copies it, which is answered from memory.
const drafts = new Immer({ autoFreeze: false });
answerIsFrozenFromMemory();
// A search through a draft list (find, filter, some, indexOf…) reads the records themselves
// instead of making a draft of every record it passes: an entry found among 30,000 costs one
// draft, not 30,000. Only the records a search hands back are drafts.
enableArrayMethods();

let current: DataSet = freezeSet(normalizeDataSet(null));
const subscribers = new Set<() => void>();
let pendingSave: ReturnType<typeof setTimeout> | null = null;
let loadError: string | null = null;
// Nothing is written until a load has succeeded, so a failed load can never overwrite the
// stored data with the default set.
let loadSucceeded = false;
// Counts every change and replacement, so a reader that asked for a fresh copy can tell
// whether the set moved on while the copy was on its way.
let changes = 0;
// Set once a restore has replaced the database under this page: from then on the set in
// memory is stale and nothing (delayed save, immediate save, the save on leaving) writes it.
let writesEnded = false;
// The latest generation of a load reply whose companion rows the set has taken in (see
// loadGeneration.ts), or null before the first; every native save names it.
let adoptedGeneration: number | null = null;

// Every set frozen here is a fresh parse or clone: plain data, frozen in one walk.
function freezeSet(db: DataSet): DataSet {
  return freezeData(db);
}

function notify(): void {
  changes += 1;
  for (const callback of [...subscribers]) callback();
}

/** The current set itself (no copy). It is frozen: readers cannot change it. */
export function getDataSet(): DataSet {
  return current;
}

/** How many changes and replacements the set has had; it only grows. */
export function changeCount(): number {
  return changes;
}

/** The failure text of the last `loadDataSet`, or null. */
export function getLoadError(): string | null {
  return loadError;
}

/** Registers a callback that runs after every change or replacement; returns its remover. */
export function subscribeDataSet(callback: () => void): () => void {
  subscribers.add(callback);
  return () => {
    subscribers.delete(callback);
  };
}

/**
 * Applies `change` to a copy of the current set, normalises the copy, swaps it in, tells every
 * subscriber and schedules the delayed save. Records the change does not touch are shared with
 * the previous set. When `change` throws, the exception reaches the caller and nothing else
 * happens. The change function's result is ignored. The callbacks of a search through a draft
 * list get the set's own frozen records; what the search returns is drafts, to edit.
 */
export function mutateDataSet(change: (db: DataSet) => unknown): true {
  const previous = current;
  const next = drafts.produce(previous, (draft) => {
    change(draft as DataSet);
  });
  // A change that changes nothing still produces a new current set and a save.
  current = freezeChanges(normalizeChange(previous, next === previous ? { ...previous } : next), previous);
  notify();
  scheduleSave();
  return true;
}

/**
 * Swaps in a normalised deep copy of `db` and tells every subscriber; schedules the delayed
 * save unless `save` is false. A save that is already pending stays pending.
 */
export function replaceDataSet(db: DataSet, save = true): void {
  current = freezeSet(normalizeDataSet(structuredClone(db)));
  notify();
  if (save) scheduleSave();
}

/**
 * Swaps in `blocks` as the set's timeline and tells every subscriber, without a save: only the
 * native sampler writes the timeline and no save carries it, so a fresh copy from the file
 * leaves every change of the page in place. The rest of the set is shared with the previous
 * one; `blocks` become part of the frozen set (a list known to be frozen is not walked again).
 */
export function replaceTimeline(blocks: readonly TimelineBlock[]): void {
  // Only the new top object is frozen here: the rest of the set is frozen and shared, and a deep
  // freeze would ask the web view's engine about every collection, which it answers by walking
  // every record. (The set's lists are typed as the changes made through drafts see them.)
  const timeline = (isFrozenValue(blocks) ? blocks : freezeData(blocks as TimelineBlock[])) as TimelineBlock[];
  current = freezeValue({ ...current, timeline });
  notify();
}

/**
 * Records that the set now holds the companion rows of the load reply of `generation` (null:
 * the reply handed none over): from then on native saves name it, and the native side may
 * take a row that reply or an earlier one held and a save lacks as deleted by the user. Call
 * it only once the reply's rows are in the set, never for a reply that failed on its way or
 * was dropped. A generation lower than one already taken changes nothing.
 */
export function adoptLoadGeneration(generation: number | null): void {
  if (generation !== null && (adoptedGeneration === null || generation > adoptedGeneration)) adoptedGeneration = generation;
}

// The database takes no timeline from a save (only the native sampler writes it), so a native
// save leaves its thousands of blocks out of the text, and names the generation the set has
// taken in; the browser copy is the whole set.
function nativeSavedForm(set: DataSet): object {
  const { timeline: _sampled, ...saved } = set;
  // Frozen like the set it comes from, so the save reuses the text of what has not changed.
  return freezeValue(adoptedGeneration === null ? saved : { ...saved, [loadGenerationMember]: adoptedGeneration });
}

// What a write of `set` sends.
function savedForm(set: DataSet, native: boolean): object {
  return native ? nativeSavedForm(set) : set;
}

// Settles once every write begun so far has sent its text: a write's text is made in slices,
// so without this turn a later write could send its text first and then be overwritten by the
// older one.
let sending: Promise<void> = Promise.resolve();

/** Runs `step` once every write or restore begun before it has had its turn; the next turn waits for it. */
function takeTurn<T>(step: () => T | Promise<T>): Promise<T> {
  const turn = sending.then(step);
  sending = turn.then(
    () => undefined,
    () => undefined,
  );
  return turn;
}

/**
 * Writes the set as it is when this write's turn comes (not the one that scheduled it), if
 * writes have not ended by then. Resolves with the outcome of the write once sent; the next
 * write's turn comes as soon as this one's text has gone.
 */
function writeCurrent(): Promise<void> {
  const sent = takeTurn(async () => {
    if (writesEnded) return { outcome: Promise.resolve() };
    // The native side takes the text as its UTF-8 bytes, which the writer encodes a run at a
    // time and keeps, so only the runs a change touched are encoded again.
    if (hasNativeBridge()) {
      const data = await dataSetIn(asBytes, savedForm(current, true));
      if (writesEnded) return { outcome: Promise.resolve() };
      return { outcome: invokeNative('save_db', { data }).then(() => undefined) };
    }
    const data = await dataSetIn(asText, savedForm(current, false));
    if (writesEnded) return { outcome: Promise.resolve() };
    window.localStorage.setItem(localStorageKey, data);
    return { outcome: Promise.resolve() };
  });
  return sent.then((turn) => turn.outcome);
}

function saveFailed(consoleLine: string, error: unknown, native: boolean): void {
  console.error(consoleLine, error);
  showToast(native ? nativeSaveFailedToast : browserSaveFailedToast);
}

async function delayedSave(): Promise<void> {
  if (!loadSucceeded || writesEnded) return;
  const native = hasNativeBridge();
  try {
    await writeCurrent();
  } catch (error) {
    saveFailed(native ? 'sqlite save failed' : 'localStorage save failed', error, native);
  }
}

/** (Re)starts the trailing delayed save: only the last of a burst of changes writes. */
export function scheduleSave(): void {
  cancelPendingSave();
  pendingSave = setTimeout(() => {
    pendingSave = null;
    void delayedSave();
  }, saveDelayMs);
}

/** Whether a delayed save is armed, so the file lacks the latest change. */
export function savePending(): boolean {
  return pendingSave !== null;
}

/** Drops a pending delayed save. */
export function cancelPendingSave(): void {
  if (pendingSave !== null) clearTimeout(pendingSave);
  pendingSave = null;
}

/** Writes the current set at once (after the writes begun before); failures propagate to the caller. */
export async function writeDataSet(): Promise<void> {
  if (writesEnded) return;
  await writeCurrent();
}

/** Cancels the delay and writes at once; a failure shows the save toast. */
export async function saveNow(): Promise<void> {
  cancelPendingSave();
  if (!loadSucceeded || writesEnded) return;
  try {
    await writeDataSet();
  } catch (error) {
    saveFailed('immediate save failed', error, hasNativeBridge());
  }
}

/**
 * Restores a backup over the database and reloads the page, which loads the restored set.
 * A pending delayed save is written first, so a restore that fails loses no change (a failed
 * write shows the save toast and the restore still runs: a broken database is what a restore
 * is for). Once the restore has succeeded this page writes nothing more (the save on leaving
 * and a write begun while the restore ran included), so the set in memory can never undo the
 * restore. A failed restore rejects with its error text; then nothing is reloaded or ended.
 */
export async function restoreBackupAndReload(name: string, reload: () => void = () => window.location.reload()): Promise<void> {
  if (savePending()) await saveNow();
  // The restore takes its turn among the writes: one begun before it goes out first, one begun
  // while it runs waits for its outcome (and then sends nothing, or goes out after a failure).
  await takeTurn(async () => {
    await invokeNative('restore_backup', { name });
    cancelPendingSave();
    writesEnded = true;
  });
  reload();
}

// A fresh database: every collection empty or absent (the timeline's too) and no business name.
function isEmptyDatabase(reply: unknown): boolean {
  if (typeof reply !== 'object' || reply === null || Array.isArray(reply)) return false;
  const record = reply as Record<string, unknown>;
  for (const [key, value] of Object.entries(record)) {
    if (key === 'settings') continue;
    if (value === null || value === undefined) continue;
    if (!Array.isArray(value) || value.length > 0) return false;
  }
  const settings = record.settings as { businessName?: unknown } | null | undefined;
  return settings?.businessName === undefined || settings.businessName === null || settings.businessName === '';
}

function readBrowserCopy(): string | null {
  return window.localStorage.getItem(localStorageKey);
}

// The generation of the reply whose set became the current one, or null.
async function loadNative(): Promise<number | null> {
  const { rest: reply, generation } = splitLoadReply(JSON.parse(await invokeNative('load_db')));
  const copy = isEmptyDatabase(reply) ? readBrowserCopy() : null;
  if (copy !== null) {
    // The browser copy stays in place, so the migration runs again while the database is empty.
    current = freezeSet(normalizeDataSet(JSON.parse(copy)));
    await writeDataSet();
    return null;
  }
  current = freezeSet(normalizeDataSet(reply));
  return generation;
}

function loadBrowser(): void {
  const copy = readBrowserCopy();
  if (copy !== null) current = freezeSet(normalizeDataSet(JSON.parse(copy)));
}

/**
 * The start-up load: through `load_db` with the one-time migration of a browser copy into an
 * empty database, or from browser storage without the native side. A failure leaves the
 * current set as it was and its text for `getLoadError`.
 */
export async function loadDataSet(): Promise<void> {
  loadError = null;
  const native = hasNativeBridge();
  const previous = current;
  let generation: number | null = null;
  try {
    if (native) generation = await loadNative();
    else loadBrowser();
  } catch (error) {
    current = previous;
    loadError = errorText(error);
    console.error(native ? 'sqlite load failed' : 'localStorage load failed', error);
    return;
  }
  loadSucceeded = true;
  adoptLoadGeneration(generation);
  if (current !== previous) notify();
  prepareFirstWrite(native);
}

// The set just loaded has no text written yet, so the first save would write every record
// (the engine writes a deeply frozen set at half its usual speed). Its text is written ahead
// in idle periods and kept for that save, until the set changes or writes end: a change's save
// then writes what it needs itself, and a kept run only ever stands for its own records.
function prepareFirstWrite(native: boolean): void {
  const loaded = changes;
  const wanted = () => changes === loaded && !writesEnded;
  void prepareDataSetText(savedForm(current, native), idlePeriod, wanted, native ? asBytes : asText);
}
