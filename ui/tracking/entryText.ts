import type { EpochMs } from '../model/types';

// One formatter for every row: building one per row would dominate the list's render time.
let dateFormat: Intl.DateTimeFormat | null = null;
// The text depends only on the local calendar day, and a list shows many entries per day.
const textOfDay = new Map<number, string>();

/**
 * The local date as short weekday, day and short month in the platform's locale; empty for a
 * start that is no time (a damaged record), which the formatter would throw on.
 */
export function entryDateText(at: EpochMs): string {
  const date = new Date(at);
  if (Number.isNaN(date.getTime())) return '';
  const day = (date.getFullYear() * 16 + date.getMonth()) * 32 + date.getDate();
  let text = textOfDay.get(day);
  if (text === undefined) {
    dateFormat ??= new Intl.DateTimeFormat(undefined, { weekday: 'short', day: 'numeric', month: 'short' });
    text = dateFormat.format(date);
    textOfDay.set(day, text);
  }
  return text;
}
