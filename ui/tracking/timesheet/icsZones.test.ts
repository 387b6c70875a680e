// @vitest-environment node
// Times in zones that the calendar file defines itself, under names that are no IANA names, in
// the layouts that Exchange, Mozilla's calendar and a CalDAV server write; every expected time
// is worked out by hand from the zone's rules.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { readIcsEvents } from './icsEvents';

const fixture = (name: string) => readIcsEvents(new Uint8Array(readFileSync(join(__dirname, 'testing', name))));
const bytes = (text: string) => new TextEncoder().encode(text);
const local = (y: number, m: number, d: number, h = 0) => new Date(y, m - 1, d, h).getTime();

describe('times in zones the file defines', () => {
  it.each([
    // Last Sunday of March and of October (29 March and 25 October 2026).
    ['exchange-windows-zones.ics', 'we-winter', '2026-01-15T09:00Z'],
    ['exchange-windows-zones.ics', 'we-spring-before', '2026-03-25T08:00Z'],
    ['exchange-windows-zones.ics', 'we-spring', '2026-03-30T07:00Z'],
    ['exchange-windows-zones.ics', 'we-summer', '2026-07-15T12:00Z'],
    ['exchange-windows-zones.ics', 'we-autumn-before', '2026-10-24T07:00Z'],
    ['exchange-windows-zones.ics', 'we-autumn-after', '2026-10-26T08:00Z'],
    // Second Sunday of March (8 March), first of November (1 November).
    ['exchange-windows-zones.ics', 'pa-winter', '2026-02-10T17:00Z'],
    ['exchange-windows-zones.ics', 'pa-spring', '2026-03-09T16:00Z'],
    ['exchange-windows-zones.ics', 'pa-summer', '2026-08-20T22:30Z'],
    ['exchange-windows-zones.ics', 'pa-autumn', '2026-11-02T17:00Z'],
    // Southern summer time from the first Sunday of October to the first Sunday of April.
    ['exchange-windows-zones.ics', 'au-summer', '2026-01-19T22:00Z'],
    ['exchange-windows-zones.ics', 'au-autumn', '2026-04-05T23:00Z'],
    ['exchange-windows-zones.ics', 'au-winter', '2026-06-30T23:00Z'],
    ['exchange-windows-zones.ics', 'au-spring', '2026-10-04T22:00Z'],
    // Summer time from the second Sunday of November to the Sunday between 12 and 18 January.
    ['mozilla-custom-zones.ics', 'fiji-summer', '2026-01-09T21:00Z'],
    ['mozilla-custom-zones.ics', 'fiji-after-january', '2026-01-19T22:00Z'],
    ['mozilla-custom-zones.ics', 'fiji-winter', '2026-06-14T22:00Z'],
    ['mozilla-custom-zones.ics', 'fiji-after-november', '2026-11-30T21:00Z'],
    // The rules until 2006 (first Sunday of April, last of October), then the present ones.
    ['mozilla-custom-zones.ics', 'chicago-2005-march', '2005-03-20T16:00Z'],
    ['mozilla-custom-zones.ics', 'chicago-2005-april', '2005-04-10T15:00Z'],
    ['mozilla-custom-zones.ics', 'chicago-2005-halloween', '2005-10-31T16:00Z'],
    ['mozilla-custom-zones.ics', 'chicago-2026-march', '2026-03-20T15:00Z'],
    ['mozilla-custom-zones.ics', 'chicago-2026-halloween', '2026-10-31T15:00Z'],
    ['mozilla-custom-zones.ics', 'chicago-2026-winter', '2026-12-15T16:00Z'],
    // Offsets that begin only on the listed dates.
    ['caldav-rdate-zone.ics', 'santiago-summer@caldav.example', '2026-01-15T13:00Z'],
    ['caldav-rdate-zone.ics', 'santiago-winter@caldav.example', '2026-06-15T14:00Z'],
    ['caldav-rdate-zone.ics', 'santiago-spring@caldav.example', '2026-10-15T13:00Z'],
  ])('%s: %s starts at %s', (file, uid, start) => {
    const event = fixture(file).find((e) => e.id === uid);
    expect(event?.start).toBe(Date.parse(start));
  });

  const zone = (tzid: string, ...parts: string[][]) => ['BEGIN:VTIMEZONE', `TZID:${tzid}`, ...parts.flat(), 'END:VTIMEZONE'];
  const part = (name: string, start: string, from: string, to: string, ...more: string[]) => [
    `BEGIN:${name}`,
    `DTSTART:${start}`,
    `TZOFFSETFROM:${from}`,
    `TZOFFSETTO:${to}`,
    ...more,
    `END:${name}`,
  ];
  const romance = zone(
    'Romance Standard Time',
    part('STANDARD', '16010101T030000', '+0200', '+0100', 'RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10'),
    part('DAYLIGHT', '16010101T020000', '+0100', '+0200', 'RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3'),
  );
  const startOf = (dtstart: string, ...before: string[][]) => {
    const lines = ['BEGIN:VCALENDAR', ...before.flat(), 'BEGIN:VEVENT', 'UID:e', 'SUMMARY:Call', dtstart, 'END:VEVENT', ...romance, 'END:VCALENDAR'];
    return readIcsEvents(bytes(lines.join('\r\n')))[0]?.start;
  };

  it.each([
    // The zone is defined after the event that names it.
    ['a definition after the event', 'DTSTART;TZID=Romance Standard Time:20260710T100000', [], Date.UTC(2026, 6, 10, 8)],
    ['a time the spring change skips, with the offset before it', 'DTSTART;TZID=Romance Standard Time:20260329T023000', [], Date.UTC(2026, 2, 29, 1, 30)],
    ['a time the autumn change repeats, the first time', 'DTSTART;TZID=Romance Standard Time:20261025T023000', [], Date.UTC(2026, 9, 25, 0, 30)],
    [
      'a time before the first onset, in the offset it ends',
      'DTSTART;TZID=Listed:20250301T100000',
      [zone('Listed', part('STANDARD', '20250406T000000', '-0300', '-0400'), part('DAYLIGHT', '20250907T000000', '-0400', '-0300'))],
      Date.UTC(2025, 2, 1, 13),
    ],
    ...[
      ['a counted rule while it lasts', '20250710T100000', Date.UTC(2025, 6, 10, 8)],
      ['a counted rule after its last onset', '20260710T100000', Date.UTC(2026, 6, 10, 9)],
    ].map(([name, time, at]) => [
      name,
      `DTSTART;TZID=Counted:${time}`,
      [
        zone(
          'Counted',
          part('STANDARD', '20231029T030000', '+0200', '+0100', 'RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU'),
          part('DAYLIGHT', '20240331T020000', '+0100', '+0200', 'RRULE:FREQ=YEARLY;COUNT=2;BYMONTH=3;BYDAY=-1SU;'),
        ),
      ],
      at,
    ]),
    // The platform's zone data for an IANA name, whatever the file says of it.
    ['an IANA name', 'DTSTART;TZID=Europe/Berlin:20260710T100000', [zone('Europe/Berlin', part('STANDARD', '19700101T000000', '+0500', '+0500'))], Date.UTC(2026, 6, 10, 8)],
    [
      'a definition whose rule does not read, as local time',
      'DTSTART;TZID=Monthly:20260710T100000',
      [zone('Monthly', part('STANDARD', '19700101T000000', '+0500', '+0500', 'RRULE:FREQ=MONTHLY;BYMONTHDAY=1'))],
      local(2026, 7, 10, 10),
    ],
    ['a name neither defined nor known, as local time', 'DTSTART;TZID=Mountain Standard Time:20260710T100000', [], local(2026, 7, 10, 10)],
  ] as [string, string, string[][], number][])('reads %s', (_, dtstart, before, at) => {
    expect(startOf(dtstart, ...before)).toBe(at);
  });
});
