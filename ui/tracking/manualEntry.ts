// Logging time by hand: reading the card's fields into a time entry.
import { dayStartMs } from '../model/days';
import { lockBoundary } from '../model/entryLock';
import { newId } from '../model/ids';
import type { DataSet, EpochMs, Hours, RecordId, TimeEntry } from '../model/types';

export const hoursRefusedToast = 'Pick a project, add hours more than 0.';
export const noteRequiredToast = 'You want a note for each entry. Add one.';
export const dateRefusedToast = 'Pick a valid date for the entry.';

/** An entry that would be locked on arrival could never be changed or removed again. */
export function lockedDateToast(lockAfterDays: number): string {
  return `Entries older than ${String(lockAfterDays)} day${lockAfterDays === 1 ? '' : 's'} are locked. Pick a later date.`;
}

const nineHoursMs = 32_400_000;

/** The decimal number at the start of the text (leading blanks skipped, the rest ignored), or NaN. */
export function leadingHours(text: string): Hours {
  const match = /^\s*([+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?)/.exec(text);
  return match ? Number(match[1]) : Number.NaN;
}

/**
 * 09:00 local time on the day of a "YYYY-MM-DD" text (a missing month or day counts as 1), or
 * null when the text names no day: an empty field or one with parts that are not numbers would
 * otherwise store an entry whose start is not a time at all.
 */
export function manualStart(dateText: string): EpochMs | null {
  const parts = dateText.trim().split('-');
  if (parts.length > 3 || !parts.every((part) => /^\d+$/.test(part))) return null;
  const [year, month = '1', day = '1'] = parts;
  const midnight = dayStartMs(`${year!.padStart(4, '0')}-${month}-${day}`);
  if (midnight === null || !Number.isFinite(midnight)) return null;
  return midnight + nineHoursMs;
}

export interface ManualEntryForm {
  projectId: RecordId;
  date: string;
  hours: string;
  note: string;
  tags: string;
}

/** The entry the form describes at the moment `now`, or the refusal toast. */
export function manualEntryFromForm(
  db: DataSet,
  form: ManualEntryForm,
  now: EpochMs,
): { entry: Omit<TimeEntry, 'id'>; hours: Hours } | { error: string } {
  const hours = leadingHours(form.hours);
  if (form.projectId === '' || !(hours > 0) || !Number.isFinite(hours)) return { error: hoursRefusedToast };
  if (db.settings.requireNote === true && form.note.trim() === '') return { error: noteRequiredToast };
  const start = manualStart(form.date);
  if (start === null) return { error: dateRefusedToast };
  if (start < lockBoundary(db.settings, now)) return { error: lockedDateToast(Number(db.settings.lockAfterDays)) };
  const tags = form.tags
    .split(',')
    .map((tag) => tag.trim())
    .filter((tag) => tag !== '');
  return {
    hours,
    entry: {
      projectId: form.projectId,
      taskId: null,
      startedAt: start,
      endedAt: start + hours * 3_600_000,
      note: form.note,
      tags,
      billable: true,
      invoicedId: null,
    },
  };
}

/** Appends the entry with a new id, in `db` (the copy inside a change). */
export function appendEntry(db: DataSet, entry: Omit<TimeEntry, 'id'>): void {
  db.entries.push({ id: newId(db.entries), ...entry });
}

/** "Logged 1.5h.": the hours in their shortest decimal form. */
export function loggedToast(hours: Hours): string {
  return `Logged ${String(hours)}h.`;
}
