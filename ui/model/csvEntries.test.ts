import { describe, expect, it } from 'vitest';
import { missingColumnsError, noDataRowsError, parseClockTime, parseEntriesCsv, sourceLabel } from './csvEntries';
import { localeDateOrder } from './dateParts';

const at = (y: number, m: number, d: number, h = 9, min = 0, s = 0) => new Date(y, m - 1, d, h, min, s).getTime();

const toggl = [
  'User,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,End time,Duration,Tags',
  'Ana,ana@x.io,Acme,Site,,Wireframes,Yes,2024-03-05,14:30:00,2024-03-05,16:00:00,01:30:00,"design, ux"',
  'Ana,ana@x.io,Acme,Site,,Call,No,2024-03-06,08:15:00,2024-03-06,08:45:00,00:30:00,',
].join('\n');

describe('parseEntriesCsv: header sets of each tracker', () => {
  it.each([
    ['Date,Client,Project,Task,Notes,Hours', 'harvest'],
    ['User,Client,Project,Description,Billable,Start date,Start time,End time,Duration,Tags', 'toggl'],
    ['Project,Client,Description,Task,User,Email,Tags,Billable,Start Date,Start Time,Duration (h)', 'clockify'],
    ['Team Member,Client,Project,Date,Hours,Note', 'freshbooks'],
    ['Date,Service,Hours,Note', 'freshbooks'],
    ['Date,Project,Duration,Description', 'generic'],
  ])('%s is read as %s', (header, source) => {
    const parsed = parseEntriesCsv(`${header}\nx`);
    expect(parsed.source).toBe(source);
  });

  it('labels each source, and an unknown one as CSV', () => {
    expect(['harvest', 'toggl', 'clockify', 'freshbooks', 'generic', 'kimai'].map(sourceLabel)).toEqual([
      'Harvest',
      'Toggl Track',
      'Clockify',
      'FreshBooks',
      'Generic CSV',
      'CSV',
    ]);
  });

  it('reads a Toggl Track export: start times, billable, the user as a person after the tags', () => {
    const parsed = parseEntriesCsv(toggl);
    expect(parsed.source).toBe('toggl');
    expect(parsed.errors).toEqual([]);
    expect(parsed.rows).toEqual([
      {
        date: '2024-03-05',
        client: 'Acme',
        project: 'Site',
        hours: 1.5,
        note: 'Wireframes',
        billable: true,
        tags: ['design', 'ux'],
        person: 'Ana',
        startedAt: at(2024, 3, 5, 14, 30),
      },
      {
        date: '2024-03-06',
        client: 'Acme',
        project: 'Site',
        hours: 0.5,
        note: 'Call',
        billable: false,
        tags: [],
        person: 'Ana',
        startedAt: at(2024, 3, 6, 8, 15),
      },
    ]);
  });

  it('reads a Harvest export at 09:00 of each date with no person and no tags', () => {
    const parsed = parseEntriesCsv('Date,Client,Project,Task,Notes,Hours\r\n2024-03-05,Acme,Site,Design,"Kick-off, notes",2.5\r\n');
    expect(parsed.source).toBe('harvest');
    expect(parsed.rows).toEqual([
      expect.objectContaining({ client: 'Acme', project: 'Site', note: 'Kick-off, notes', hours: 2.5, tags: [], person: '', billable: true, startedAt: at(2024, 3, 5) }),
    ]);
  });
});

describe('parseEntriesCsv: whole-file problems', () => {
  it.each([
    ['', 'generic'],
    ['Date,Project,Hours', 'generic'],
    ['Date,Project,Hours\n  \n\t\n', 'generic'],
  ])('%j has no data rows', (text, source) => {
    expect(parseEntriesCsv(text)).toEqual({ source, rows: [], errors: [noDataRowsError], dateOrder: localeDateOrder() });
  });

  it('reports the chosen order on an empty file', () => {
    expect(parseEntriesCsv('Date,Project,Hours', { dateOrder: 'MDY' }).dateOrder).toBe('MDY');
    expect(parseEntriesCsv('Date,Project,Hours', { dateOrder: 'DMY' }).dateOrder).toBe('DMY');
  });

  it.each([
    'Client,Project,Hours',
    'Date,Client,Hours',
    'Date,Client,Project,Notes',
  ])('%s misses a required column', (header) => {
    const parsed = parseEntriesCsv(`${header}\nx,y,z`, { dateOrder: 'MDY' });
    expect(parsed.rows).toEqual([]);
    expect(parsed.errors).toEqual([missingColumnsError]);
    expect(parsed.dateOrder).toBe(localeDateOrder());
  });
});

describe('parseEntriesCsv: dates', () => {
  const file = (...dates: string[]) => ['Date,Project,Hours', ...dates.map((d) => `${d},Site,1`)].join('\n');
  const days = (text: string, order?: 'auto' | 'DMY' | 'MDY') => {
    const parsed = parseEntriesCsv(text, order ? { dateOrder: order } : {});
    return { order: parsed.dateOrder, starts: parsed.rows.map((r) => r.startedAt) };
  };

  it('reads day-first when a date has a first number above 12', () => {
    expect(days(file('13/02/2024', '05/03/2024'))).toEqual({ order: 'DMY', starts: [at(2024, 2, 13), at(2024, 3, 5)] });
  });
  it('reads month-first when a date has a second number above 12', () => {
    expect(days(file('02/13/2024', '05/03/2024'))).toEqual({ order: 'MDY', starts: [at(2024, 2, 13), at(2024, 5, 3)] });
  });
  it.each([[file('13/02/2024', '02/13/2024', '05/03/2024')], [file('05/03/2024')]])('falls back to the locale for %j', (text) => {
    const order = localeDateOrder();
    expect(days(text).order).toBe(order);
    expect(days(text).starts.at(-1)).toBe(order === 'DMY' ? at(2024, 3, 5) : at(2024, 5, 3));
  });
  it.each([
    ['DMY', at(2024, 3, 5)],
    ['MDY', at(2024, 5, 3)],
  ] as const)('follows the chosen order %s over the guess', (order, start) => {
    expect(days(file('13/02/2024', '05/03/2024'), order)).toEqual({ order, starts: [at(2024, 2, 13), start] });
  });

  it('starts at the wall-clock time on the day the clocks change', () => {
    const parsed = parseEntriesCsv('Date,Start time,Project,Hours\n2024-03-31,9:00,Site,1\n2024-11-03,09:00,Site,1\n2024-10-27,,Site,1');
    const starts = parsed.rows.map((r) => new Date(r.startedAt));
    expect(starts.map((d) => [d.getDate(), d.getHours(), d.getMinutes()])).toEqual([
      [31, 9, 0],
      [3, 9, 0],
      [27, 9, 0],
    ]);
  });
});

describe('parseEntriesCsv: rows', () => {
  it('skips bad rows with their reasons, counting lines from the header without blank ones', () => {
    const text = [
      'Date,Project,Hours',
      'not a date,Site,1',
      '',
      '2024-03-05,Site,0',
      ',,',
      '2024-03-05,Site,abc',
      'nope,Site,0',
      '2024-03-05,Site,-2',
      '2024-03-05,Site,1e999',
      '2024-03-05,,1:30',
      '31/02/2024,Site,1',
      '2024-13-01,Site,1',
      '2024-03-05,Site,-0:30',
      '29/02/2024,Site,0',
    ].join('\n');
    const parsed = parseEntriesCsv(text);
    expect(parsed.errors).toEqual([
      'Row 2: skipped (unparseable date)',
      'Row 3: skipped (zero hours)',
      'Row 5: skipped (zero hours)',
      'Row 6: skipped (unparseable date)',
      'Row 7: skipped (negative hours)',
      'Row 8: skipped (zero hours)',
      'Row 10: skipped (impossible date)',
      'Row 11: skipped (impossible date)',
      'Row 12: skipped (negative hours)',
      'Row 13: skipped (zero hours)',
    ]);
    expect(parsed.rows).toEqual([expect.objectContaining({ project: 'Imported project', hours: 1.5, client: '', note: '' })]);
  });

  it.each([
    [0, '0:20', 0.25],
    [6, '0:20', 0.3],
    [6, '20m', 0.3],
    [30, '1:10', 1],
    [0, '1:08', 1.25],
    [1, '1:07', 1.1166666666666667],
  ])('rounds to the %i-minute step: %s gives %d h', (roundMinutes, duration, hours) => {
    const parsed = parseEntriesCsv(`Date,Project,Duration\n2024-03-05,Site,${duration}`, { roundMinutes });
    expect(parsed.rows.map((r) => r.hours)).toEqual([hours]);
  });

  it.each([
    ['Yes', true],
    [' true ', true],
    ['1', true],
    ['No', false],
    ['', false],
    ['billable', false],
  ])('billable cell %j reads %s', (cell, billable) => {
    expect(parseEntriesCsv(`Date,Project,Hours,Billable\n2024-03-05,Site,1,${cell}`).rows[0]?.billable).toBe(billable);
  });

  it('reads a quoted field over several lines as one record and numbers rows by record', () => {
    const text = 'Date,Project,Hours,Description\r\n2024-03-05,Site,1,"Call:\r\n- agenda\n- ""next"" steps"\r\n\r\nnope,Site,1,"two\nlines"\n2024-03-06,Site,2,done\n';
    const parsed = parseEntriesCsv(text);
    expect(parsed.rows.map((r) => [r.date, r.hours, r.note])).toEqual([
      ['2024-03-05', 1, 'Call:\n- agenda\n- "next" steps'],
      ['2024-03-06', 2, 'done'],
    ]);
    expect(parsed.errors).toEqual(['Row 3: skipped (unparseable date)']);
  });

  it('keeps quoted commas and doubled quotes in fields, and reads a single tag column', () => {
    const parsed = parseEntriesCsv('Date,Project,Hours,Note,Tag,Staff\n2024-03-05,"Site, phase 2",1,"She said ""go""","a, \'b c\'", Bo \n');
    expect(parsed.rows[0]).toMatchObject({ project: 'Site, phase 2', note: 'She said "go"', tags: ['a', 'b c'], person: 'Bo' });
  });
});

describe('parseClockTime', () => {
  it.each([
    ['9:05', [9, 5, 0]],
    ['09:05:30', [9, 5, 30]],
    ['2:15 PM', [14, 15, 0]],
    ['12:00am', [0, 0, 0]],
    ['12:30 pm', [12, 30, 0]],
    ['25:00', [25, 0, 0]],
  ])('%s reads', (text, [hours, minutes, seconds]) => {
    expect(parseClockTime(text)).toEqual({ hours, minutes, seconds });
  });
  it.each(['9', '9.30', '9:5', 'noon', '9:30 xm', ''])('%j does not read', (text) => {
    expect(parseClockTime(text)).toBeNull();
  });
  it('falls back to 09:00 for a start-time cell that does not read', () => {
    expect(parseEntriesCsv('Date,Start Time,Project,Hours\n2024-03-05,soon,Site,1').rows[0]?.startedAt).toBe(at(2024, 3, 5));
  });
});
