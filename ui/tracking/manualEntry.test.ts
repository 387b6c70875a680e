import { produce } from 'immer';
import { describe, expect, it } from 'vitest';
import { dataSet, entry } from '../model/testing/builders';
import {
  dateRefusedToast,
  hoursRefusedToast,
  leadingHours,
  lockedDateToast,
  loggedToast,
  manualEntryFromForm,
  manualStart,
  noteRequiredToast,
} from './manualEntry';
import { duplicateEntry } from './entryActions';

const form = { projectId: 'p1', date: '2024-03-05', hours: '2', note: 'Work', tags: '' };
// Far from the clock changes of both test time zones, so a day is 24 hours throughout.
const now = new Date(2024, 1, 20, 10, 0).getTime();

describe('manualEntryFromForm', () => {
  it('logs 09:00 to 11:00 local time on the chosen day', () => {
    const result = manualEntryFromForm(dataSet(), { ...form, tags: ' a, ,b ,' }, now);
    expect(result).toEqual({
      hours: 2,
      entry: {
        projectId: 'p1', taskId: null, note: 'Work', tags: ['a', 'b'], billable: true, invoicedId: null,
        startedAt: new Date(2024, 2, 5, 9).getTime(),
        endedAt: new Date(2024, 2, 5, 11).getTime(),
      },
    });
  });

  it.each([
    [{ hours: '0' }, hoursRefusedToast],
    [{ hours: '-1' }, hoursRefusedToast],
    [{ hours: 'abc' }, hoursRefusedToast],
    [{ hours: '' }, hoursRefusedToast],
    [{ hours: '1e999' }, hoursRefusedToast],
    [{ projectId: '' }, hoursRefusedToast],
    [{ date: '' }, dateRefusedToast],
    [{ date: 'soon' }, dateRefusedToast],
    [{ date: '2024-xx-01' }, dateRefusedToast],
  ])('refuses %j', (change, toast) => {
    expect(manualEntryFromForm(dataSet(), { ...form, ...change }, now)).toEqual({ error: toast });
  });

  // An entry locked on arrival could never be deleted or changed again.
  it.each([
    [7, '2024-01-20', lockedDateToast(7)],
    [7, '2024-02-13', lockedDateToast(7)],
    [7, '2024-02-14', null],
    [1, '2024-02-19', lockedDateToast(1)],
    [1, '2024-02-20', null],
    [0, '2020-01-01', null],
  ])('with entries locked after %s days, a day of %s is refused: %s', (days, date, toast) => {
    const db = dataSet({ settings: { ...dataSet().settings, lockAfterDays: days } });
    const result = manualEntryFromForm(db, { ...form, date }, now);
    if (toast === null) expect(result).toHaveProperty('entry');
    else expect(result).toEqual({ error: toast });
  });

  it('asks for a note when notes are required', () => {
    const db = dataSet({ settings: { ...dataSet().settings, requireNote: true } });
    expect(manualEntryFromForm(db, { ...form, note: '   ' }, now)).toEqual({ error: noteRequiredToast });
    expect(manualEntryFromForm(db, { ...form, note: ' x ' }, now)).toMatchObject({ entry: { note: ' x ' } });
  });
});

describe('field readers', () => {
  it.each([
    ['1.5h', 1.5],
    ['  2 hours', 2],
    ['.5', 0.5],
    ['h1', NaN],
  ])('hours %j → %s', (text, hours) => {
    expect(leadingHours(text)).toBe(hours);
  });

  it.each([
    ['2024-03-05', new Date(2024, 2, 5, 9).getTime()],
    ['2024-03', new Date(2024, 2, 1, 9).getTime()],
    ['2024', new Date(2024, 0, 1, 9).getTime()],
    ['', null],
    ['2024--05', null],
  ])('date %j → %s', (text, start) => {
    expect(manualStart(text)).toBe(start);
  });

  it.each([
    [1.5, 'Logged 1.5h.'],
    [2, 'Logged 2h.'],
  ])('toast for %s', (hours, text) => {
    expect(loggedToast(hours)).toBe(text);
  });

  it.each([
    [7, 'Entries older than 7 days are locked. Pick a later date.'],
    [1, 'Entries older than 1 day are locked. Pick a later date.'],
  ])('locked-date toast for %s days', (days, text) => {
    expect(lockedDateToast(days)).toBe(text);
  });
});

describe('duplicateEntry', () => {
  it('copies the entry to start now with the same length, no invoice and a new id', () => {
    const now = new Date(2026, 5, 15, 12).getTime();
    const db = dataSet({ entries: [entry({ id: 'e1', minutes: 90, invoicedId: 'i1', tags: ['a'], note: 'n', taskId: 't', billable: false })] });
    const after = produce(db, (d) => {
      duplicateEntry(d, 'e1', now);
    });
    const copy = after.entries[1]!;
    expect(copy).toMatchObject({ projectId: 'p1', taskId: 't', note: 'n', tags: ['a'], billable: false, invoicedId: null, startedAt: now, endedAt: now + 90 * 60_000 });
    expect(copy.id).not.toBe('e1');
    expect(after.entries[0]).toEqual(db.entries[0]);
    expect(produce(db, (d) => void duplicateEntry(d, 'gone', now)).entries).toHaveLength(1);
  });
});
