// Which entries may still be changed. Recorded time freezes once it is billed, and optionally
// once it is older than the lock age, so finished periods cannot drift after the fact.
import type { EpochMs, Settings, TimeEntry } from './types';

const dayMs = 86_400_000;

/** The start time before which entries are locked for age; -Infinity when age locks nothing. */
export function lockBoundary(settings: Pick<Settings, 'lockAfterDays'>, now: EpochMs): EpochMs {
  const days = Number(settings.lockAfterDays ?? 0);
  return days > 0 ? now - days * dayMs : -Infinity;
}

export function isInvoiced(entry: Pick<TimeEntry, 'invoicedId'>): boolean {
  return entry.invoicedId !== null && entry.invoicedId !== undefined && entry.invoicedId !== '';
}

/** Locked: on an invoice, or started before the lock boundary. */
export function isEntryLocked(
  entry: Pick<TimeEntry, 'invoicedId' | 'startedAt'>,
  settings: Pick<Settings, 'lockAfterDays'>,
  now: EpochMs,
): boolean {
  return isInvoiced(entry) || entry.startedAt < lockBoundary(settings, now);
}

/** Whether an entry may be picked for the next invoice. */
export function isSelectableEntry(
  entry: Pick<TimeEntry, 'invoicedId' | 'startedAt' | 'billable'>,
  settings: Pick<Settings, 'lockAfterDays'>,
  now: EpochMs,
): boolean {
  return entry.billable === true && !isEntryLocked(entry, settings, now);
}
