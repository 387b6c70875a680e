// Logging hours from the timesheet: the cell editor follows the manual entry's rules (the same
// functions), so it refuses what the manual entry card refuses.
import { toDayString } from '../../model/days';
import { billableHours, roundingStepMinutes } from '../../model/rates';
import type { CalendarEvent, DataSet, EpochMs, Hours, RecordId, TimeEntry } from '../../model/types';
import { localDateText } from '../localText';
import { manualEntryFromForm } from '../manualEntry';

export interface CellEditorTarget {
  date: EpochMs;
  projectId: RecordId;
  taskId: RecordId | null;
}

export const cellHasTimeToast = 'That cell already has time. Edit or delete its entries in Time Entries.';
export const noProjectToLogToast = 'Add a project first, then log.';

/** The entry the editor describes (on its day, project and task), or the refusal toast. */
export function cellEditorEntry(
  db: DataSet,
  target: CellEditorTarget,
  hoursText: string,
  noteText: string,
  now: EpochMs = Date.now(),
): { entry: Omit<TimeEntry, 'id'>; hours: Hours } | { error: string } {
  const result = manualEntryFromForm(
    db,
    {
      projectId: target.projectId,
      date: toDayString(target.date),
      hours: hoursText,
      note: noteText,
      tags: '',
    },
    now,
  );
  if ('error' in result) return result;
  return { hours: result.hours, entry: { ...result.entry, taskId: target.taskId } };
}

/** "Logged 1.5h on 6/11/2026.": the hours in their shortest decimal form, the local date. */
export function loggedOnToast(hours: Hours, date: EpochMs): string {
  return `Logged ${String(hours)}h on ${localDateText(date)}.`;
}

/**
 * What "→ log" of an event fills in: at least one rounding step, and the event's title on one
 * line, since the one-line note field would drop a line break and join the words around it.
 */
export function eventPrefill(db: DataSet, event: CalendarEvent): { hours: string; note: string } {
  const step = roundingStepMinutes(db) / 60;
  const hours = Math.max(step, billableHours(db, event.end - event.start));
  return { hours: String(hours), note: `Calendar: ${event.title.replace(/[ \t]*[\r\n]+[ \t]*/g, ' ')}` };
}

/** The events that start in the week, earliest first. */
export function weekEvents(events: readonly CalendarEvent[], weekStart: EpochMs, weekEnd: EpochMs): CalendarEvent[] {
  return events.filter((e) => e.start >= weekStart && e.start < weekEnd).sort((a, b) => a.start - b.start);
}
