// One-step undo of deletions. Contract: page thread only. The held snapshot is the set as it
// was just before the last deletion; it is dropped as soon as the data set changes in any
// other way, so restoring it can never cost the user work done after the deletion. The
// timeline is the exception: the sampler moves it every few seconds and the user never edits
// it, so a new timeline keeps the snapshot and an undo restores the rest around it.
import { getDataSet, mutateDataSet, replaceDataSet, subscribeDataSet } from '../model/store';
import { showToast } from '../model/toast';
import type { DataSet } from '../model/types';
import { logActivity } from '../model/activity';

export type DataSetChange = (db: DataSet) => unknown;
export type DeleteHandler = (change: DataSetChange, message: string) => void;

interface Held {
  snapshot: DataSet;
  message: string;
  /** The set the deletion produced; any other current set means later work happened. */
  after: DataSet;
}

let held: Held | null = null;
const listeners = new Set<() => void>();

function setHeld(next: Held | null): void {
  held = next;
  for (const listener of [...listeners]) listener();
}

/** Whether `next` is `previous` with another timeline and nothing else changed. */
function onlyTimelineMoved(previous: DataSet, next: DataSet): boolean {
  const keys = new Set([...Object.keys(previous), ...Object.keys(next)] as (keyof DataSet)[]);
  for (const key of keys) {
    if (key !== 'timeline' && previous[key] !== next[key]) return false;
  }
  return true;
}

subscribeDataSet(() => {
  if (!held) return;
  const now = getDataSet();
  if (now === held.after) return;
  if (onlyTimelineMoved(held.after, now)) held = { ...held, after: now };
  else setHeld(null);
});

/** The snapshot the next undo restores, or null. */
export function heldUndoSnapshot(): DataSet | null {
  return held?.snapshot ?? null;
}

export function subscribeUndo(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/**
 * Applies `change` with an activity line and keeps the previous set for one undo. The current
 * set is frozen and replaced, never edited, so holding it is as good as a deep copy.
 */
export function deleteWithUndo(change: DataSetChange, message: string): void {
  const snapshot = getDataSet();
  mutateDataSet((db) => {
    change(db);
    logActivity(db, 'deleted', message);
  });
  setHeld({ snapshot, message, after: getDataSet() });
  showToast({ msg: message, undoSnap: snapshot });
}

/** Restores the held snapshot; does nothing when none is held. Returns whether it restored. */
export function undoLastDeletion(): boolean {
  const current = held;
  if (!current) return false;
  setHeld(null);
  replaceDataSet({ ...current.snapshot, timeline: getDataSet().timeline });
  recordUndo(current.message);
  return true;
}

/** The activity line and the toast after a restore. */
export function recordUndo(message: string): void {
  mutateDataSet((db) => {
    logActivity(db, 'deleted', message ? `Undid: ${message}` : 'Undid the last deletion');
  });
  showToast('Restored.');
}

// Filled by the root when it mounts; a delete button clicked before that does nothing.
let activeDeleteHandler: DeleteHandler | null = null;

export function setActiveDeleteHandler(handler: DeleteHandler | null): void {
  activeDeleteHandler = handler;
}

export function runActiveDelete(change: DataSetChange, message: string): void {
  activeDeleteHandler?.(change, message);
}
