/** Which of the first two numbers of a date such as 05/03/2024 is the day. */
export type DateOrder = 'DMY' | 'MDY';

export interface DateParts {
  year: number;
  /** 1..12, not range-checked: the local Date constructor rolls larger values over. */
  month: number;
  day: number;
}

/** Whether the parts name a day of the calendar: 31/02 or a month 13 do not. */
export function isCalendarDate({ year, month, day }: DateParts): boolean {
  if (!Number.isInteger(month) || !Number.isInteger(day) || month < 1 || month > 12 || day < 1) return false;
  // setFullYear, as the constructor would read a year below 100 as 19xx.
  const lastOfMonth = new Date(2000, 0, 1);
  lastOfMonth.setFullYear(year, month, 0);
  return day <= lastOfMonth.getDate();
}

const monthFirstRegions = new Set(['US', 'CA', 'PH']);

/** The order of the platform's locale (or of `locale` when given). */
export function localeDateOrder(locale?: string): DateOrder {
  try {
    const tag = locale ?? Intl.DateTimeFormat().resolvedOptions().locale;
    const region = (tag.split('-')[1] ?? '').toUpperCase();
    return monthFirstRegions.has(region) ? 'MDY' : 'DMY';
  } catch {
    return 'DMY';
  }
}

const shortForm = /^(\d{1,2})[/.](\d{1,2})[/.](\d{2,4})$/;
const isoForm = /^(\d{4})-(\d{1,2})-(\d{1,2})$/;

/**
 * The order that the file's date cells vote for: a first number above 12 votes day-first, a
 * second above 12 month-first. Votes only one way decide; otherwise the locale's order.
 */
export function guessDateOrder(cells: readonly (string | null | undefined)[], locale?: string): DateOrder {
  let dayFirst = 0;
  let monthFirst = 0;
  for (const cell of cells) {
    const m = shortForm.exec((cell ?? '').trim());
    if (!m) continue;
    const a = Number(m[1]);
    const b = Number(m[2]);
    if (a > 12 && b <= 12) dayFirst++;
    else if (b > 12 && a <= 12) monthFirst++;
  }
  if (dayFirst > 0 && monthFirst === 0) return 'DMY';
  if (monthFirst > 0 && dayFirst === 0) return 'MDY';
  return localeDateOrder(locale);
}

/**
 * Year, month and day of a date text: ISO "2024-03-05", short "5/3/24" or "05.03.2024" (a
 * number above 12 is the day whatever the order; a two-digit year is in the 2000s), or
 * anything the platform's date parser reads (its local date). Null when nothing reads.
 */
export function parseDateParts(text: string | null | undefined, order: DateOrder = 'DMY'): DateParts | null {
  const trimmed = (text ?? '').trim();
  if (trimmed === '') return null;
  const iso = isoForm.exec(trimmed);
  if (iso) return { year: Number(iso[1]), month: Number(iso[2]), day: Number(iso[3]) };
  const short = shortForm.exec(trimmed);
  if (short) {
    const a = Number(short[1]);
    const b = Number(short[2]);
    const rawYear = Number(short[3]);
    const year = rawYear < 100 ? rawYear + 2000 : rawYear;
    const dayFirst = a > 12 && b <= 12 ? true : b > 12 && a <= 12 ? false : order === 'DMY';
    return dayFirst ? { year, month: b, day: a } : { year, month: a, day: b };
  }
  const parsed = new Date(trimmed);
  if (Number.isNaN(parsed.getTime())) return null;
  return { year: parsed.getFullYear(), month: parsed.getMonth() + 1, day: parsed.getDate() };
}
