// @vitest-environment node
// The import reads what python3-icalendar reads: from files it wrote itself (folded lines,
// zones, all-day, UTC and floating times) and from files in the layouts that Google Calendar,
// Apple's iCloud, Exchange and a CalDAV server export, the last two in zones they define
// themselves under names that are no IANA names. (The zones of Mozilla's layout end their old
// rules with a UTC UNTIL, as RFC 5545 asks, which python3-icalendar fails to read.)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { readIcsEvents } from './icsEvents';

const python = '/usr/bin/python3';
const peer = join(__dirname, 'testing', 'ics_peer.py');
const folder = mkdtempSync(join(tmpdir(), 'brevlin-ics-'));
execFileSync(python, [peer, 'write', folder]);

const fixtures = ['google-calendar.ics', 'apple-icloud.ics', 'exchange-windows-zones.ics', 'caldav-rdate-zone.ics'];
const files = [join(folder, 'python-icalendar.ics'), ...fixtures.map((name) => join(__dirname, 'testing', name))];
const peerReads = JSON.parse(execFileSync(python, [peer, 'read', ...files], { encoding: 'utf8' })) as Record<
  string,
  { uid: string; summary: string; start: number; end: number }[]
>;

afterAll(() => rmSync(folder, { recursive: true, force: true }));

describe('calendar files as python3-icalendar reads them', () => {
  it.each(files)('%s', (file) => {
    const expected = peerReads[file.split('/').pop()!]!;
    expect(expected.length).toBeGreaterThan(2);
    const events = readIcsEvents(new Uint8Array(readFileSync(file)));
    expect(events.map((e) => ({ uid: e.id, summary: e.title, start: e.start, end: e.end }))).toEqual(expected);
  });
});
