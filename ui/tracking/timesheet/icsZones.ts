// Time zones that a calendar file defines itself (RFC 5545, 3.6.5). Mail servers and desktop
// calendar programs name their zones as they like ("W. Europe Standard Time",
// "custom_Pacific/Fiji"), so only the file's VTIMEZONE says what such a name means: each of
// its STANDARD and DAYLIGHT parts names the offset that begins at its DTSTART, at each of its
// RDATEs and at each yearly repetition of its RRULE. Wall-clock times are handled as the
// moment a UTC clock shows them; an onset's wall time is read in the offset it ends.
import type { DurationMs, EpochMs } from '../../model/types';
import { firstLine, type IcsComponent } from './icsComponents';
import { readIcsDateTime, type ZoneOffset } from './icsTime';

const dayMs = 86_400_000;

interface YearlyRule {
  interval: number;
  /** 0..11; null: the month of DTSTART. */
  months: number[] | null;
  /** Days of the month, negative ones counted from its end. */
  monthDays: number[] | null;
  /** Day 0 is Sunday; nth 0 is every such weekday of the month, -1 its last. */
  weekdays: { day: number; nth: number }[] | null;
  /** The last wall time (or UTC moment) at which the rule may begin an offset. */
  until: { at: number; utc: boolean } | null;
}

interface Observance {
  from: DurationMs;
  to: DurationMs;
  /** The wall time of DTSTART. */
  start: number;
  /** The onsets that no open rule makes, as UTC moments, ascending: DTSTART, RDATEs, a counted rule's. */
  onsets: EpochMs[];
  /** A rule without COUNT, repeated on demand. */
  rule: YearlyRule | null;
  /** Wall times of the rule's repetitions, by year. */
  years: Map<number, number[]>;
}

function readOffset(text: string | undefined): DurationMs | null {
  const m = /^([+-])(\d{2})(\d{2})(\d{2})?$/.exec((text ?? '').trim());
  if (!m) return null;
  const seconds = Number(m[2]) * 3600 + Number(m[3]) * 60 + Number(m[4] ?? 0);
  return (m[1] === '-' ? -seconds : seconds) * 1000;
}

function readInts(text: string, min: number, max: number): number[] | null {
  const values = text.split(',').map((piece) => (/^[+-]?\d+$/.test(piece) ? Number(piece) : NaN));
  return values.every((n) => n >= min && n <= max && n !== 0) ? values : null;
}

const weekdayNames = ['SU', 'MO', 'TU', 'WE', 'TH', 'FR', 'SA'];
const ruleParts = new Set(['FREQ', 'INTERVAL', 'UNTIL', 'COUNT', 'BYMONTH', 'BYDAY', 'BYMONTHDAY', 'WKST']);

/**
 * The yearly rules that zones use, and COUNT; null for any other rule (another frequency, or
 * parts such as BYSETPOS that no producer writes in a zone), which makes the zone unreadable.
 */
function readRule(text: string): { rule: YearlyRule; count: number | null } | null {
  const parts = new Map<string, string>();
  for (const piece of text.trim().split(';')) {
    if (piece === '') continue;
    const eq = piece.indexOf('=');
    const name = piece.slice(0, eq).toUpperCase();
    if (eq < 0 || !ruleParts.has(name)) return null;
    parts.set(name, piece.slice(eq + 1).toUpperCase());
  }
  if (parts.get('FREQ') !== 'YEARLY') return null;
  const read = (name: string, min: number, max: number) => {
    const text = parts.get(name);
    return text === undefined ? undefined : readInts(text, min, max);
  };
  const interval = read('INTERVAL', 1, 1000);
  const count = read('COUNT', 1, 10_000);
  const months = read('BYMONTH', 1, 12);
  const monthDays = read('BYMONTHDAY', -31, 31);
  let weekdays: YearlyRule['weekdays'] = null;
  if (parts.has('BYDAY')) {
    weekdays = [];
    for (const piece of parts.get('BYDAY')!.split(',')) {
      const m = /^([+-]?\d{1,2})?([A-Z]{2})$/.exec(piece);
      const day = weekdayNames.indexOf(m?.[2] ?? '');
      const nth = Number(m?.[1] ?? 0);
      if (day < 0 || nth < -5 || nth > 5 || (m?.[1] !== undefined && nth === 0)) return null;
      weekdays.push({ day, nth });
    }
  }
  if ([interval, count, months, monthDays].includes(null)) return null;
  if ((interval?.length ?? 1) > 1 || (count?.length ?? 1) > 1) return null;
  // Without BYMONTH a weekday's ordinal counts the weeks of the year: never a zone's rule.
  if ((weekdays || monthDays) && !months) return null;
  let until: YearlyRule['until'] = null;
  if (parts.has('UNTIL')) {
    const time = readIcsDateTime(parts.get('UNTIL')!);
    if (!time) return null;
    until = time.allDay ? { at: time.wall + dayMs - 1, utc: false } : { at: time.wall, utc: time.utc };
  }
  const rule = { interval: interval?.[0] ?? 1, months: months?.map((m) => m - 1) ?? null, monthDays: monthDays ?? null, weekdays, until };
  return { rule, count: count?.[0] ?? null };
}

function monthDayMatches(rule: YearlyRule, startDay: number, date: Date, length: number): boolean {
  const day = date.getUTCDate();
  if (!rule.monthDays && !rule.weekdays) return day === startDay;
  if (rule.monthDays && !rule.monthDays.some((d) => d === day || length + d + 1 === day)) return false;
  if (!rule.weekdays) return true;
  const fromStart = Math.ceil(day / 7);
  const fromEnd = -Math.ceil((length - day + 1) / 7);
  return rule.weekdays.some((w) => w.day === date.getUTCDay() && (w.nth === 0 || w.nth === fromStart || w.nth === fromEnd));
}

/** The wall times at which the rule repeats in a year, ascending, none before DTSTART nor after UNTIL. */
function repetitions(observance: Observance, rule: YearlyRule, year: number): number[] {
  const cached = observance.years.get(year);
  if (cached) return cached;
  const start = new Date(observance.start);
  const firstYear = start.getUTCFullYear();
  const timeOfDay = observance.start - Date.UTC(firstYear, start.getUTCMonth(), start.getUTCDate());
  const walls: number[] = [];
  if (year >= firstYear && (year - firstYear) % rule.interval === 0) {
    for (const month of [...(rule.months ?? [start.getUTCMonth()])].sort((a, b) => a - b)) {
      const length = new Date(Date.UTC(year, month + 1, 0)).getUTCDate();
      for (let day = 1; day <= length; day++) {
        const date = new Date(Date.UTC(year, month, day));
        if (monthDayMatches(rule, start.getUTCDate(), date, length)) walls.push(date.getTime() + timeOfDay);
      }
    }
  }
  const { until } = rule;
  const kept = walls.filter(
    (wall) => wall >= observance.start && (!until || (until.utc ? wall - observance.from : wall) <= until.at),
  );
  observance.years.set(year, kept);
  return kept;
}

/** The observance's latest onset at or before a moment, or null when it has none yet. */
function latestOnset(observance: Observance, at: EpochMs): EpochMs | null {
  let latest: EpochMs | null = null;
  for (const onset of observance.onsets) if (onset <= at) latest = onset;
  const { rule } = observance;
  if (!rule) return latest;
  const firstYear = new Date(observance.start).getUTCFullYear();
  let year = new Date(at + observance.from).getUTCFullYear();
  if (rule.until) year = Math.min(year, new Date(rule.until.at + (rule.until.utc ? observance.from : 0)).getUTCFullYear());
  // Back year by year to the latest repetition; the years before it cannot hold a later one.
  for (; year >= firstYear && (latest === null || Date.UTC(year + 1, 0, 1) - observance.from > latest); year--) {
    const onsets = repetitions(observance, rule, year)
      .map((wall) => wall - observance.from)
      .filter((onset) => onset <= at);
    if (onsets.length > 0) return Math.max(latest ?? -Infinity, onsets[onsets.length - 1]!);
  }
  return latest;
}

/** A STANDARD or DAYLIGHT part, or null when its offsets, start, dates or rule do not read. */
function readObservance(part: IcsComponent): Observance | null {
  const from = readOffset(firstLine(part, 'TZOFFSETFROM')?.value);
  const to = readOffset(firstLine(part, 'TZOFFSETTO')?.value);
  const start = readIcsDateTime(firstLine(part, 'DTSTART')?.value ?? '');
  if (from === null || to === null || !start) return null;
  const observance: Observance = { from, to, start: start.wall, onsets: [start.wall - from], rule: null, years: new Map() };
  for (const line of part.lines.filter((l) => l.name === 'RDATE')) {
    for (const value of line.value.split(',')) {
      const date = readIcsDateTime(value.split('/')[0]!);
      if (!date) return null;
      observance.onsets.push(date.utc ? date.wall : date.wall - from);
    }
  }
  const ruleLine = firstLine(part, 'RRULE');
  if (ruleLine) {
    const read = readRule(ruleLine.value);
    if (!read) return null;
    if (read.count === null) {
      observance.rule = read.rule;
    } else {
      // DTSTART is the first of the counted onsets.
      const walls = [start.wall];
      const firstYear = new Date(start.wall).getUTCFullYear();
      for (let year = firstYear; walls.length < read.count && year < firstYear + 1000; year++) {
        for (const wall of repetitions(observance, read.rule, year)) if (wall > start.wall && walls.length < read.count) walls.push(wall);
      }
      observance.onsets.push(...walls.slice(1).map((wall) => wall - from));
    }
  }
  observance.onsets.sort((a, b) => a - b);
  return observance;
}

/** The offset of a zone made of these parts: the one whose onset came last, else the first part's former offset. */
function zoneOffset(observances: readonly Observance[]): ZoneOffset {
  const first = observances.reduce((a, b) => (b.onsets[0]! < a.onsets[0]! ? b : a));
  return (at) => {
    let best: { onset: EpochMs; to: DurationMs } | null = null;
    for (const observance of observances) {
      const onset = latestOnset(observance, at);
      if (onset !== null && (best === null || onset >= best.onset)) best = { onset, to: observance.to };
    }
    return best ? best.to : first.from;
  };
}

/**
 * The zones the file's VTIMEZONEs define, by TZID; the first definition of a TZID that reads
 * counts. A definition with no part, or with a part that does not read, defines nothing.
 */
export function readFileZones(components: readonly IcsComponent[]): Map<string, ZoneOffset> {
  const zones = new Map<string, ZoneOffset>();
  for (const component of components) {
    const tzid = component.name === 'VTIMEZONE' ? firstLine(component, 'TZID')?.value.trim() : undefined;
    if (!tzid || zones.has(tzid)) continue;
    const parts = component.children.filter((child) => child.name === 'STANDARD' || child.name === 'DAYLIGHT');
    const observances = parts.map(readObservance);
    if (observances.length === 0 || observances.includes(null)) continue;
    zones.set(tzid, zoneOffset(observances as Observance[]));
  }
  return zones;
}
