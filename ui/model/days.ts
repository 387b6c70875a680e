// Local calendar arithmetic. Days and weeks are counted on the calendar (a Date built from
// year, month and day), never as multiples of 86,400,000 ms, which are wrong across
// daylight-saving changes.
import { roundHalfUp } from './decimal';
import type { DayText, EpochMs } from './types';

function pad2(n: number): string {
  return String(n).padStart(2, '0');
}

/** "YYYY-MM-DD" of the local date of `at` (default now). */
export function toDayString(at: Date | EpochMs = new Date()): DayText {
  const d = typeof at === 'number' ? new Date(at) : at;
  return `${d.getFullYear()}-${pad2(d.getMonth() + 1)}-${pad2(d.getDate())}`;
}

/** The local midnight that starts a "YYYY-MM-DD" day, or null when the text is no such day. */
export function dayStartMs(day: unknown): EpochMs | null {
  if (typeof day !== 'string') return null;
  const m = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(day);
  if (!m) return null;
  return new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3])).getTime();
}

/** The same local time of day, `days` calendar days later (earlier when negative). */
export function addLocalDays(at: EpochMs, days: number): EpochMs {
  const d = new Date(at);
  return new Date(
    d.getFullYear(),
    d.getMonth(),
    d.getDate() + roundHalfUp(days),
    d.getHours(),
    d.getMinutes(),
    d.getSeconds(),
    d.getMilliseconds(),
  ).getTime();
}

// Building a date format is costly and lists show hundreds of dates per render.
let localDateFormat: Intl.DateTimeFormat | null = null;

/** The local date of `at` in the web view's default locale, as `toLocaleDateString()` writes it. */
export function formatLocalDate(at: EpochMs): string {
  localDateFormat ??= new Intl.DateTimeFormat();
  return localDateFormat.format(at);
}
