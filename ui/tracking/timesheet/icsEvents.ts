// Calendar events from an iCalendar file. Only properties of a VEVENT itself count (never those
// of a VALARM inside it, nor text that merely looks like a property inside a value), the first
// occurrence of each. Recurrence rules are not expanded: each event is read once.
import { addLocalDays } from '../../model/days';
import type { CalendarEvent, EpochMs } from '../../model/types';
import { firstLine, readIcsComponents, type IcsComponent } from './icsComponents';
import { unescapeText } from './icsText';
import { addIcsDuration, readIcsTime, type ZoneOffset } from './icsTime';
import { readFileZones } from './icsZones';

const hourMs = 3_600_000;

function eventFrom(event: IcsComponent, zones: ReadonlyMap<string, ZoneOffset>): CalendarEvent | null {
  const time = (name: string) => {
    const line = firstLine(event, name);
    return line ? readIcsTime(line.value, line.params.get('TZID'), zones) : null;
  };
  const start = time('DTSTART');
  const title = unescapeText(firstLine(event, 'SUMMARY')?.value ?? '').trim();
  if (!start || title === '') return null;
  const duration = firstLine(event, 'DURATION');
  let end: EpochMs | null = time('DTEND')?.at ?? null;
  if (end === null && duration) end = addIcsDuration(start.at, duration.value);
  // Without an end an all-day event lasts its day, a timed one an hour.
  if (end === null) end = start.allDay ? addLocalDays(start.at, 1) : start.at + hourMs;
  const uid = unescapeText(firstLine(event, 'UID')?.value ?? '').trim();
  return { id: uid !== '' ? uid : `${start.at}${title}`, title, start: start.at, end };
}

/**
 * Every VEVENT of the file with a start and a title, in file order (duplicates included), its
 * times read in the zones the file defines wherever in the file it defines them.
 */
export function readIcsEvents(bytes: Uint8Array): CalendarEvent[] {
  const components = readIcsComponents(bytes);
  const zones = readFileZones(components);
  return components.flatMap((component) => {
    const event = component.name === 'VEVENT' ? eventFrom(component, zones) : null;
    return event ? [event] : [];
  });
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
