// Date and date-time values of an iCalendar file (RFC 5545, 3.3.4 and 3.3.5): UTC ("Z"),
// a wall-clock time in a named zone (TZID, read through the platform's Intl zone data), or a
// floating time and an all-day date, both in the machine's local time.
import { addLocalDays } from '../../model/days';
import type { DurationMs, EpochMs } from '../../model/types';

interface WallClock {
  year: number;
  month: number;
  day: number;
  hour: number;
  minute: number;
  second: number;
}

const formatters = new Map<string, Intl.DateTimeFormat | null>();

function zoneFormatter(zone: string): Intl.DateTimeFormat | null {
  if (!formatters.has(zone)) {
    let formatter: Intl.DateTimeFormat | null = null;
    try {
      formatter = new Intl.DateTimeFormat('en-US', {
        timeZone: zone,
        hourCycle: 'h23',
        year: 'numeric',
        month: 'numeric',
        day: 'numeric',
        hour: 'numeric',
        minute: 'numeric',
        second: 'numeric',
      });
    } catch {
      // Not a zone the platform knows (a Windows name, say): the time reads as floating.
    }
    formatters.set(zone, formatter);
  }
  return formatters.get(zone) ?? null;
}

/** The zone's offset from UTC at a moment, in ms. */
function zoneOffset(formatter: Intl.DateTimeFormat, at: EpochMs): DurationMs {
  const parts: Record<string, number> = {};
  for (const part of formatter.formatToParts(new Date(at))) parts[part.type] = Number(part.value);
  const wall = Date.UTC(parts.year!, parts.month! - 1, parts.day!, parts.hour!, parts.minute!, parts.second!);
  return wall - (at - (((at % 1000) + 1000) % 1000));
}

/**
 * The moment a wall-clock time names in a zone. A time skipped by a change to summer time is
 * read with the offset before the change, and a time that occurs twice is the first one, as
 * RFC 5545 says.
 */
function zonedMs(formatter: Intl.DateTimeFormat, wall: WallClock): EpochMs {
  const asUtc = Date.UTC(wall.year, wall.month - 1, wall.day, wall.hour, wall.minute, wall.second);
  // The offsets in force a day either side cover every change of offset near this time.
  const before = zoneOffset(formatter, asUtc - 86_400_000);
  const after = zoneOffset(formatter, asUtc + 86_400_000);
  const candidates = [asUtc - before, asUtc - after].filter((at) => zoneOffset(formatter, at) === asUtc - at);
  if (candidates.length === 0) return asUtc - before;
  return Math.min(...candidates);
}

const valuePattern = /^(\d{4})(\d{2})(\d{2})(?:T(\d{2})(\d{2})(\d{2})(Z?))?$/;

export interface IcsTime {
  at: EpochMs;
  /** A date without a time (an all-day value). */
  allDay: boolean;
}

/** A DATE or DATE-TIME value with its TZID parameter, if any; null when it is neither. */
export function readIcsTime(value: string, tzid: string | undefined): IcsTime | null {
  const m = valuePattern.exec(value.trim());
  if (!m) return null;
  const [year, month, day] = [Number(m[1]), Number(m[2]), Number(m[3])];
  if (m[4] === undefined) return { at: new Date(year, month - 1, day).getTime(), allDay: true };
  const wall = { year, month, day, hour: Number(m[4]), minute: Number(m[5]), second: Number(m[6]) };
  if (m[7] === 'Z') return { at: Date.UTC(year, month - 1, day, wall.hour, wall.minute, wall.second), allDay: false };
  // A TZID may carry a leading "/" marking a globally unique name.
  const formatter = tzid ? zoneFormatter(tzid.replace(/^\//, '')) : null;
  if (formatter) return { at: zonedMs(formatter, wall), allDay: false };
  return { at: new Date(year, month - 1, day, wall.hour, wall.minute, wall.second).getTime(), allDay: false };
}

const durationPattern = /^([+-])?P(?:(\d+)W)?(?:(\d+)D)?(?:T(?:(\d+)H)?(?:(\d+)M)?(?:(\d+)S)?)?$/;

/**
 * The end of an event that gives a DURATION instead of a DTEND: weeks and days are calendar
 * days (local), hours, minutes and seconds exact time. Null when the text is no duration.
 */
export function addIcsDuration(start: EpochMs, text: string): EpochMs | null {
  const m = durationPattern.exec(text.trim());
  if (!m || text.trim().endsWith('T') || text.trim() === 'P') return null;
  const sign = m[1] === '-' ? -1 : 1;
  const days = (Number(m[2] ?? 0) * 7 + Number(m[3] ?? 0)) * sign;
  const ms = ((Number(m[4] ?? 0) * 60 + Number(m[5] ?? 0)) * 60 + Number(m[6] ?? 0)) * 1000 * sign;
  return addLocalDays(start, days) + ms;
}
