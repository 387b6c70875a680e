// Moving a time entry to another project by dropping it on the project's row.
import { isEntryLocked } from '../model/entryLock';
import type { DataSet, EpochMs, RecordId } from '../model/types';

/**
 * Moves the entry named by the dropped text to the project, in `db` (the copy inside a
 * change). Locked entries (invoiced, or older than the lock age) stay where they are. A task
 * belongs to one project, so an entry that changes project leaves its old task behind.
 * Returns whether the entry moved.
 */
export function dropEntryOnProject(db: DataSet, droppedText: string, projectId: RecordId, now: EpochMs): boolean {
  if (droppedText === '') return false;
  const entry = db.entries.find((e) => e.id === droppedText);
  if (!entry || isEntryLocked(entry, db.settings, now)) return false;
  if (entry.projectId !== projectId) entry.taskId = null;
  entry.projectId = projectId;
  return true;
}
