import { describe, expect, it } from 'vitest';
import { newEvents, readIcsEvents } from './icsEvents';
import { parseContentLine, unfoldIcs } from './icsText';

const bytes = (text: string) => new TextEncoder().encode(text);
const calendar = (...events: string[][]) =>
  bytes(['BEGIN:VCALENDAR', 'VERSION:2.0', ...events.flatMap((lines) => ['BEGIN:VEVENT', ...lines, 'END:VEVENT']), 'END:VCALENDAR', ''].join('\r\n'));
const read = (...events: string[][]) => readIcsEvents(calendar(...events));
const local = (y: number, m: number, d: number, h = 0, min = 0, s = 0) => new Date(y, m - 1, d, h, min, s).getTime();

describe('unfoldIcs', () => {
  it('joins folded lines, also inside a multibyte character', () => {
    const text = bytes('SUMMARY:Caf\u00e9 \u00fcber');
    // "é" is C3 A9: fold between its two bytes.
    const cut = text.indexOf(0xa9);
    const folded = new Uint8Array([...text.slice(0, cut), 0x0d, 0x0a, 0x20, ...text.slice(cut)]);
    expect(unfoldIcs(folded)).toBe('SUMMARY:Caf\u00e9 \u00fcber');
    expect(unfoldIcs(bytes('A:x\n\ty\r\n z\r\nB:w'))).toBe('A:xyz\r\nB:w');
  });
});

describe('parseContentLine', () => {
  it('keeps quoted parameter values whole and the value after the first free colon', () => {
    const line = parseContentLine('ORGANIZER;CN="Doe; uid:x";SENT-BY="mailto:a@b":mailto:c@d');
    expect(line?.name).toBe('ORGANIZER');
    expect(line?.params.get('CN')).toBe('Doe; uid:x');
    expect(line?.params.get('SENT-BY')).toBe('mailto:a@b');
    expect(line?.value).toBe('mailto:c@d');
    expect(parseContentLine(' continuation')).toBeNull();
  });
});

describe('readIcsEvents', () => {
  it.each([
    ['UTC', ['DTSTART:20260310T140000Z', 'DTEND:20260310T150000Z'], Date.UTC(2026, 2, 10, 14), Date.UTC(2026, 2, 10, 15)],
    ['floating local time, seconds kept', ['DTSTART:20260310T140030', 'DTEND:20260310T150000'], local(2026, 3, 10, 14, 0, 30), local(2026, 3, 10, 15)],
    ['a TZID zone in winter', ['DTSTART;TZID=America/New_York:20260115T140000', 'DTEND;TZID=America/New_York:20260115T150000'], Date.UTC(2026, 0, 15, 19), Date.UTC(2026, 0, 15, 20)],
    ['a TZID zone in summer', ['DTSTART;TZID="Europe/Berlin":20260715T140000', 'DTEND;TZID=Asia/Kolkata:20260715T190000'], Date.UTC(2026, 6, 15, 12), Date.UTC(2026, 6, 15, 13, 30)],
    ['a zone across its spring change', ['DTSTART;TZID=Europe/Berlin:20260329T013000', 'DTEND;TZID=Europe/Berlin:20260329T033000'], Date.UTC(2026, 2, 29, 0, 30), Date.UTC(2026, 2, 29, 1, 30)],
    ['a time skipped by the spring change', ['DTSTART;TZID=Europe/Berlin:20260329T023000'], Date.UTC(2026, 2, 29, 1, 30), Date.UTC(2026, 2, 29, 2, 30)],
    ['a time that occurs twice, the first time', ['DTSTART;TZID=America/New_York:20261101T013000', 'DURATION:PT1H'], Date.UTC(2026, 10, 1, 5, 30), Date.UTC(2026, 10, 1, 6, 30)],
    ['an unknown zone as floating time', ['DTSTART;TZID=W. Europe Standard Time:20260310T140000'], local(2026, 3, 10, 14), local(2026, 3, 10, 15)],
    ['an all-day event', ['DTSTART;VALUE=DATE:20260305', 'DTEND;VALUE=DATE:20260306'], local(2026, 3, 5), local(2026, 3, 6)],
    ['an all-day event without an end', ['DTSTART;VALUE=DATE:20261025'], local(2026, 10, 25), local(2026, 10, 26)],
    ['no end: one hour', ['DTSTART:20260310T140000Z'], Date.UTC(2026, 2, 10, 14), Date.UTC(2026, 2, 10, 15)],
    ['a DURATION', ['DTSTART:20260310T140000Z', 'DURATION:PT1H30M'], Date.UTC(2026, 2, 10, 14), Date.UTC(2026, 2, 10, 15, 30)],
  ])('reads %s', (_, lines, start, end) => {
    expect(read(['UID:u1', 'SUMMARY:Standup', ...lines])).toEqual([{ id: 'u1', title: 'Standup', start, end }]);
  });

  it('takes names only at the start of a line and only from the event itself', () => {
    const [event] = read([
      'ORGANIZER;CN=uid and more:mailto:uid@example.com',
      'DESCRIPTION:Agenda SUMMARY:not this\\nUID:nor this',
      'DTSTART:20260310T140000Z',
      'SUMMARY:Planning\\, Q2 \\; budget \\\\ room',
      'BEGIN:VALARM',
      'SUMMARY:Alarm title',
      'UID:alarm-uid',
      'END:VALARM',
      'UID:real-uid',
    ]);
    expect(event).toMatchObject({ id: 'real-uid', title: 'Planning, Q2 ; budget \\ room' });
  });

  it('skips events without a title or a readable start, and names untitled ids by start and title', () => {
    const events = read(
      ['DTSTART:20260310T140000Z'],
      ['SUMMARY:No start', 'DTSTART:tomorrow'],
      ['SUMMARY:No uid', 'DTSTART:20260310T140000Z'],
    );
    expect(events).toEqual([{ id: `${Date.UTC(2026, 2, 10, 14)}No uid`, title: 'No uid', start: Date.UTC(2026, 2, 10, 14), end: Date.UTC(2026, 2, 10, 15) }]);
  });

  it('reads a repeating event once and adds only ids not yet known', () => {
    const events = read(
      ['UID:r1', 'SUMMARY:Weekly', 'DTSTART:20260310T140000Z', 'RRULE:FREQ=WEEKLY;COUNT=10'],
      ['UID:r1', 'SUMMARY:Weekly (moved)', 'RECURRENCE-ID:20260317T140000Z', 'DTSTART:20260318T140000Z'],
      ['UID:o1', 'SUMMARY:Once', 'DTSTART:20260311T140000Z'],
    );
    expect(events.map((e) => e.id)).toEqual(['r1', 'r1', 'o1']);
    expect(newEvents([{ id: 'o1', title: 'Once', start: 0, end: 0 }], events).map((e) => e.title)).toEqual(['Weekly']);
  });

  it('reads files with bare line feeds and lower-case names', () => {
    const text = 'BEGIN:VCALENDAR\nbegin:vevent\nuid:x\nsummary:Lower\ndtstart:20260310T140000Z\nend:vevent\nEND:VCALENDAR\n';
    expect(readIcsEvents(bytes(text)).map((e) => e.title)).toEqual(['Lower']);
  });
});
