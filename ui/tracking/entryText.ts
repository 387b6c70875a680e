import type { EpochMs } from '../model/types';

// One formatter for every row: building one per row would dominate the list's render time.
let dateFormat: Intl.DateTimeFormat | null = null;

/** The local date as short weekday, day and short month in the platform's locale. */
export function entryDateText(at: EpochMs): string {
  dateFormat ??= new Intl.DateTimeFormat(undefined, { weekday: 'short', day: 'numeric', month: 'short' });
  return dateFormat.format(at);
}
