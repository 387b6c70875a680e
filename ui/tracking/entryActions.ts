// Changes made from the entries list.
import { current, isDraft } from 'immer';
import { newId } from '../model/ids';
import type { DataSet, EpochMs, RecordId, TimeEntry } from '../model/types';

/** The change that removes one entry. */
export function removeEntry(id: RecordId): (db: DataSet) => void {
  return (db) => {
    db.entries = db.entries.filter((e) => e.id !== id);
  };
}

/** Adds a copy of the entry starting now with the same length and no invoice; false when it is gone. */
export function duplicateEntry(db: DataSet, id: RecordId, now: EpochMs): boolean {
  const entry = db.entries.find((e) => e.id === id);
  if (!entry) return false;
  // A draft cannot be cloned directly; its current state can.
  const copy: TimeEntry = structuredClone(isDraft(entry) ? current(entry) : entry);
  copy.id = newId(db.entries);
  copy.startedAt = now;
  copy.endedAt = now + (entry.endedAt - entry.startedAt);
  copy.invoicedId = null;
  db.entries.push(copy);
  return true;
}
