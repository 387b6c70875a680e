// Date and date-time values of an iCalendar file (RFC 5545, 3.3.4 and 3.3.5): UTC ("Z"),
// a wall-clock time in a named zone (TZID: an IANA name through the platform's Intl zone data,
// else a zone that the file defines itself), or a floating time and an all-day date, both in
// the machine's local time.
import { addLocalDays } from '../../model/days';
import type { DurationMs, EpochMs } from '../../model/types';

/** A zone's offset from UTC in force at a moment. */
export type ZoneOffset = (at: EpochMs) => DurationMs;

const intlZones = new Map<string, ZoneOffset | null>();

function intlZone(zone: string): ZoneOffset | null {
  if (!intlZones.has(zone)) {
    let offset: ZoneOffset | null = null;
    try {
      const formatter = new Intl.DateTimeFormat('en-US', {
        timeZone: zone,
        hourCycle: 'h23',
        year: 'numeric',
        month: 'numeric',
        day: 'numeric',
        hour: 'numeric',
        minute: 'numeric',
        second: 'numeric',
      });
      offset = (at) => intlOffset(formatter, at);
    } catch {
      // Not a zone the platform knows (a Windows name, say).
    }
    intlZones.set(zone, offset);
  }
  return intlZones.get(zone) ?? null;
}

function intlOffset(formatter: Intl.DateTimeFormat, at: EpochMs): DurationMs {
  const parts: Record<string, number> = {};
  for (const part of formatter.formatToParts(new Date(at))) parts[part.type] = Number(part.value);
  const wall = Date.UTC(parts.year!, parts.month! - 1, parts.day!, parts.hour!, parts.minute!, parts.second!);
  return wall - (at - (((at % 1000) + 1000) % 1000));
}

/**
 * The moment a wall-clock time names in a zone; the wall time is given as the moment a UTC
 * clock shows it. A time skipped by a change to summer time is read with the offset before
 * the change, and a time that occurs twice is the first one, as RFC 5545 says.
 */
function zonedMs(offsetAt: ZoneOffset, wall: number): EpochMs {
  // The offsets in force a day either side cover every change of offset near this time.
  const before = offsetAt(wall - 86_400_000);
  const after = offsetAt(wall + 86_400_000);
  const candidates = [wall - before, wall - after].filter((at) => offsetAt(at) === wall - at);
  if (candidates.length === 0) return wall - before;
  return Math.min(...candidates);
}

const valuePattern = /^(\d{4})(\d{2})(\d{2})(?:T(\d{2})(\d{2})(\d{2})(Z?))?$/;

export interface IcsDateTime {
  /** The wall-clock reading, as the moment a UTC clock shows it (00:00 for a date). */
  wall: number;
  /** A date without a time (an all-day value). */
  allDay: boolean;
  /** Ends in "Z". */
  utc: boolean;
}

/** The parts of a DATE or DATE-TIME value, not yet placed in any zone; null when it is neither. */
export function readIcsDateTime(value: string): IcsDateTime | null {
  const m = valuePattern.exec(value.trim());
  if (!m) return null;
  const [year, month, day] = [Number(m[1]), Number(m[2]) - 1, Number(m[3])];
  if (m[4] === undefined) return { wall: Date.UTC(year, month, day), allDay: true, utc: false };
  return { wall: Date.UTC(year, month, day, Number(m[4]), Number(m[5]), Number(m[6])), allDay: false, utc: m[7] === 'Z' };
}

function localMs(wall: number): EpochMs {
  const d = new Date(wall);
  return new Date(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate(), d.getUTCHours(), d.getUTCMinutes(), d.getUTCSeconds()).getTime();
}

export interface IcsTime {
  at: EpochMs;
  /** A date without a time (an all-day value). */
  allDay: boolean;
}

/**
 * A DATE or DATE-TIME value with its TZID parameter, if any; null when it is neither. A TZID
 * that the platform knows as an IANA name is read through the platform's zone data, any other
 * through the file's own definition of it among `fileZones`; one that is neither is read as
 * the machine's local time.
 */
export function readIcsTime(value: string, tzid: string | undefined, fileZones: ReadonlyMap<string, ZoneOffset> = new Map()): IcsTime | null {
  const time = readIcsDateTime(value);
  if (!time) return null;
  if (time.allDay) return { at: localMs(time.wall), allDay: true };
  if (time.utc) return { at: time.wall, allDay: false };
  // A TZID may carry a leading "/" marking a globally unique name.
  const zone = tzid === undefined ? null : (intlZone(tzid.replace(/^\//, '')) ?? fileZones.get(tzid) ?? null);
  return { at: zone ? zonedMs(zone, time.wall) : localMs(time.wall), allDay: false };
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
