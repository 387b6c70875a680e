// Dates and times in the default locale, for views that write many of them per render: one
// formatter per form, made once, as building one costs more than formatting many dates.
import type { EpochMs } from '../model/types';

type Form = 'date' | 'weekday' | 'monthDay' | 'clock';

const options: Record<Form, Intl.DateTimeFormatOptions> = {
  date: {},
  weekday: { weekday: 'short' },
  monthDay: { month: 'short', day: 'numeric' },
  clock: { hour: '2-digit', minute: '2-digit' },
};

const formatters = new Map<Form, Intl.DateTimeFormat>();

function format(form: Form, at: EpochMs): string {
  let formatter = formatters.get(form);
  if (!formatter) {
    formatter = new Intl.DateTimeFormat(undefined, options[form]);
    formatters.set(form, formatter);
  }
  return formatter.format(at);
}

/** The local date as the locale writes it ("6/11/2026"). */
export const localDateText = (at: EpochMs) => format('date', at);
/** The short weekday name ("Thu"). */
export const weekdayText = (at: EpochMs) => format('weekday', at);
/** The short month and the day ("Jun 11"). */
export const monthDayText = (at: EpochMs) => format('monthDay', at);
/** The local time with two-digit hour and minute ("09:05 AM" in en-US). */
export const clockText = (at: EpochMs) => format('clock', at);
