// The date range of a report: two "YYYY-MM-DD" texts, their bounds and their calendar days.
// Days are local calendar days, so a range across a daylight-saving change keeps one bar per
// day and its bounds on local midnights.
import { addLocalDays, toDayString } from '../model/days';
import { roundHalfUp } from '../model/decimal';
import type { DayText, EpochMs } from '../model/types';

export interface ReportRange {
  from: DayText;
  to: DayText;
}

/** From the first of the current month to today. */
export function thisMonth(now: EpochMs): ReportRange {
  const d = new Date(now);
  return { from: toDayString(new Date(d.getFullYear(), d.getMonth(), 1)), to: toDayString(d) };
}

/** The range's from moved to the local date a week before now; its to stays. */
export function lastSevenDays(range: ReportRange, now: EpochMs): ReportRange {
  return { from: toDayString(addLocalDays(now, -7)), to: range.to };
}

/**
 * Local midnight of a day text, `laterDays` calendar days on; missing month or day parts count
 * as 1 ("2024" is 1 January 2024). NaN when the text starts with no year.
 */
export function rangeDayStart(text: string, laterDays = 0): EpochMs {
  const m = /^\s*(\d{4,6})(?:-(\d{1,2}))?(?:-(\d{1,2}))?/.exec(text);
  if (!m) return Number.NaN;
  const month = m[2] ? Number(m[2]) : 1;
  const day = m[3] ? Number(m[3]) : 1;
  return new Date(Number(m[1]), month - 1, day + laterDays).getTime();
}

/**
 * The longest range drawn as day bars: beyond ten years a bar per day is thousands of bars no
 * one can read, and a year typed digit by digit (year 2, then 20, then 202) would stall the
 * page while it draws hundreds of thousands of them.
 */
export const maxDayBars = 3_660;

export interface RangeBounds {
  /** Local midnight of from. */
  start: EpochMs;
  /** Local midnight of the day after to. */
  end: EpochMs;
  /** Days of the range, at least 1 (an empty range has one day). */
  dayCount: number;
  /**
   * The local midnight starting each day, then the one after the last day; empty when the
   * range has more than `maxDayBars` days.
   */
  dayStarts: EpochMs[];
}

export function rangeBounds({ from, to }: ReportRange): RangeBounds {
  const start = rangeDayStart(from);
  const end = rangeDayStart(to, 1);
  // Whole days apart: a daylight-saving hour never reaches half a day.
  const apart = roundHalfUp((end - start) / 86_400_000);
  const dayCount = Number.isFinite(apart) ? Math.max(1, apart) : 1;
  const dayStarts: EpochMs[] = [];
  if (dayCount <= maxDayBars) {
    const first = Number.isFinite(start) ? new Date(start) : null;
    for (let n = 0; n <= dayCount; n++) {
      dayStarts.push(first ? new Date(first.getFullYear(), first.getMonth(), first.getDate() + n).getTime() : Number.NaN);
    }
  }
  return { start, end, dayCount, dayStarts };
}
