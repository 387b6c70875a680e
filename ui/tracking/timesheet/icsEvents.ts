// Calendar events from an iCalendar file. Only properties of a VEVENT itself count (never those
// of a VALARM inside it, nor text that merely looks like a property inside a value), the first
// occurrence of each. Recurrence rules are not expanded: each event is read once.
import { addLocalDays } from '../../model/days';
import type { CalendarEvent, EpochMs } from '../../model/types';
import { addIcsDuration, readIcsTime } from './icsTime';
import { parseContentLine, unescapeText, unfoldIcs, type ContentLine } from './icsText';

const hourMs = 3_600_000;

function eventFrom(props: ReadonlyMap<string, ContentLine>): CalendarEvent | null {
  const dtstart = props.get('DTSTART');
  const start = dtstart ? readIcsTime(dtstart.value, dtstart.params.get('TZID')) : null;
  const title = unescapeText(props.get('SUMMARY')?.value ?? '').trim();
  if (!start || title === '') return null;
  const dtend = props.get('DTEND');
  const duration = props.get('DURATION');
  let end: EpochMs | null = dtend ? (readIcsTime(dtend.value, dtend.params.get('TZID'))?.at ?? null) : null;
  if (end === null && duration) end = addIcsDuration(start.at, duration.value);
  // Without an end an all-day event lasts its day, a timed one an hour.
  if (end === null) end = start.allDay ? addLocalDays(start.at, 1) : start.at + hourMs;
  const uid = unescapeText(props.get('UID')?.value ?? '').trim();
  return { id: uid !== '' ? uid : `${start.at}${title}`, title, start: start.at, end };
}

/** Every VEVENT of the file with a start and a title, in file order (duplicates included). */
export function readIcsEvents(bytes: Uint8Array): CalendarEvent[] {
  const events: CalendarEvent[] = [];
  // Components open around the current line; properties belong to the innermost one.
  const open: string[] = [];
  let props = new Map<string, ContentLine>();
  for (const raw of unfoldIcs(bytes).split(/\r?\n|\r/)) {
    const line = parseContentLine(raw);
    if (!line) continue;
    if (line.name === 'BEGIN') {
      const component = line.value.trim().toUpperCase();
      open.push(component);
      if (component === 'VEVENT') props = new Map();
      continue;
    }
    if (line.name === 'END') {
      const component = open.pop();
      if (component === 'VEVENT') {
        const event = eventFrom(props);
        if (event) events.push(event);
      }
      continue;
    }
    if (open[open.length - 1] === 'VEVENT' && !props.has(line.name)) props.set(line.name, line);
  }
  return events;
}

/** The events not yet in `known` (nor earlier in the list), by id. */
export function newEvents(known: readonly CalendarEvent[], read: readonly CalendarEvent[]): CalendarEvent[] {
  const ids = new Set(known.map((e) => e.id));
  return read.filter((event) => {
    if (ids.has(event.id)) return false;
    ids.add(event.id);
    return true;
  });
}
