// Reading a time-entries CSV exported by another tracker into rows for a preview. Nothing here
// touches the data set; `importEntries` turns the rows into records.
import { allFieldsEmpty, cellAt, findColumn, hasHeader, headerCells, nonBlankRecords } from './csvColumns';
import { guessDateOrder, isCalendarDate, localeDateOrder, parseDateParts, type DateOrder, type DateParts } from './dateParts';
import { parseDuration } from './durationText';
import { isTruthyText, parseTags } from './textFields';
import type { EpochMs, Hours, Minutes } from './types';

export type EntriesSource = 'harvest' | 'toggl' | 'clockify' | 'freshbooks' | 'generic';

export const sourceLabels: Readonly<Record<EntriesSource, string>> = {
  harvest: 'Harvest',
  toggl: 'Toggl Track',
  clockify: 'Clockify',
  freshbooks: 'FreshBooks',
  generic: 'Generic CSV',
};

/** The preview chip's text; "CSV" for a source this version does not know. */
export function sourceLabel(source: string): string {
  return Object.hasOwn(sourceLabels, source) ? sourceLabels[source as EntriesSource] : 'CSV';
}

/** One row of the file, ready to import. */
export interface ParsedEntryRow {
  /** The date cell as written. */
  date: string;
  /** Empty when the file has no client column. */
  client: string;
  project: string;
  /** Already rounded to the rounding step. */
  hours: Hours;
  note: string;
  billable: boolean;
  tags: string[];
  /** Empty when the file names nobody. */
  person: string;
  startedAt: EpochMs;
}

export interface EntriesCsvParse {
  source: EntriesSource;
  rows: ParsedEntryRow[];
  errors: string[];
  dateOrder: DateOrder;
}

export type DateOrderChoice = DateOrder | 'auto';

export interface EntriesCsvOptions {
  /** 0 or absent: the quarter hour. */
  roundMinutes?: Minutes;
  dateOrder?: DateOrderChoice;
}

export const importedProjectName = 'Imported project';
export const noDataRowsError = 'File has no data rows';
export const missingColumnsError = 'Missing required columns: Date/Start Date, Project, Hours/Duration';

const defaultStartHour = 9;
const clockForm = /^(\d{1,2}):(\d{2})(?::(\d{2}))?\s*(am|pm)?$/i;

interface ClockTime {
  hours: number;
  minutes: number;
  seconds: number;
}

/** "9:05", "09:05:30", "2:15 PM": a time of day, not range-checked; null for other text. */
export function parseClockTime(text: string): ClockTime | null {
  const m = clockForm.exec(text.trim());
  if (!m) return null;
  let hours = Number(m[1]);
  const meridiem = m[4]?.toLowerCase();
  if (meridiem === 'pm' && hours < 12) hours += 12;
  if (meridiem === 'am' && hours === 12) hours = 0;
  return { hours, minutes: Number(m[2]), seconds: Number(m[3] ?? 0) };
}

/**
 * The local moment of that wall-clock time on that day. Built on the calendar, so 09:00 on a
 * day when the clocks change is still 09:00 and not an hour off; larger values roll over.
 */
export function localMoment(date: DateParts, clock: ClockTime): EpochMs {
  return new Date(date.year, date.month - 1, date.day, clock.hours, clock.minutes, clock.seconds).getTime();
}

export const nineAm: ClockTime = { hours: defaultStartHour, minutes: 0, seconds: 0 };

interface Columns {
  person: number;
  tags: number;
  date: number;
  client: number;
  project: number;
  hours: number;
  note: number;
  billable: number;
  startTime: number;
}

function findColumns(headers: readonly string[]): Columns {
  return {
    person: findColumn(headers, ['user', 'email', 'team member', 'staff']),
    tags: findColumn(headers, hasHeader(headers, 'tags') ? ['tags'] : ['tag']),
    date: findColumn(headers, ['start date', 'date']),
    client: findColumn(headers, ['client']),
    project: findColumn(headers, ['project', 'service']),
    hours: findColumn(headers, ['duration', 'hours']),
    note: findColumn(headers, ['description', 'notes', 'note']),
    billable: findColumn(headers, ['billable']),
    startTime: findColumn(headers, ['start time']),
  };
}

// The source only labels the preview: every file is read with the same columns.
function detectSource(headers: readonly string[], columns: Columns): EntriesSource {
  const person = columns.person >= 0;
  if (person && hasHeader(headers, 'tags') && hasHeader(headers, 'start date') && hasHeader(headers, 'end time')) {
    return 'toggl';
  }
  if (person && hasHeader(headers, 'tag')) return 'clockify';
  if (hasHeader(headers, 'service') || (person && columns.client >= 0)) return 'freshbooks';
  if (columns.client >= 0) return 'harvest';
  return 'generic';
}

function chosenOrder(choice: DateOrderChoice | undefined): DateOrder | null {
  return choice === 'DMY' || choice === 'MDY' ? choice : null;
}

/**
 * Parses a time-entries file. Never throws on content: a row that cannot be used becomes an
 * error text naming its record (the header is row 1, blank records not counted; a quoted field
 * may span lines), and a file that cannot be used at all gives no rows and one error.
 */
export function parseEntriesCsv(text: string, options: EntriesCsvOptions = {}): EntriesCsvParse {
  const [header, ...data] = nonBlankRecords(text);
  if (!header || data.length === 0) {
    return { source: 'generic', rows: [], errors: [noDataRowsError], dateOrder: chosenOrder(options.dateOrder) ?? localeDateOrder() };
  }
  const headers = headerCells(header.fields);
  const columns = findColumns(headers);
  const source = detectSource(headers, columns);
  if (columns.date < 0 || columns.project < 0 || columns.hours < 0) {
    return { source, rows: [], errors: [missingColumnsError], dateOrder: localeDateOrder() };
  }

  const split = data.map((record) => record.fields);
  const dateOrder = chosenOrder(options.dateOrder) ?? guessDateOrder(split.map((fields) => cellAt(fields, columns.date)));
  const step = options.roundMinutes ?? 0;
  const rows: ParsedEntryRow[] = [];
  const errors: string[] = [];

  split.forEach((fields, i) => {
    if (allFieldsEmpty(fields)) return;
    const rowNo = i + 2;
    const dateText = cellAt(fields, columns.date);
    const date = parseDateParts(dateText, dateOrder);
    const hours = parseDuration(cellAt(fields, columns.hours), step);
    if (!date) {
      errors.push(`Row ${rowNo}: skipped (unparseable date)`);
      return;
    }
    // 31/02 would otherwise roll over into March and log the time on a day the file never named.
    if (!isCalendarDate(date)) {
      errors.push(`Row ${rowNo}: skipped (impossible date)`);
      return;
    }
    // A negative duration would make an entry that ends before it starts, an endless one an
    // entry with no end at all.
    if (hours < 0) {
      errors.push(`Row ${rowNo}: skipped (negative hours)`);
      return;
    }
    if (!(hours > 0 && Number.isFinite(hours))) {
      errors.push(`Row ${rowNo}: skipped (zero hours)`);
      return;
    }
    const clock = columns.startTime >= 0 ? parseClockTime(cellAt(fields, columns.startTime)) : null;
    rows.push({
      date: dateText,
      client: cellAt(fields, columns.client),
      project: cellAt(fields, columns.project) || importedProjectName,
      hours,
      note: cellAt(fields, columns.note),
      billable: columns.billable < 0 || isTruthyText(cellAt(fields, columns.billable)),
      tags: parseTags(cellAt(fields, columns.tags)),
      person: cellAt(fields, columns.person).trim(),
      startedAt: localMoment(date, clock ?? nineAm),
    });
  });
  return { source, rows, errors, dateOrder };
}
