// Reading a plain list of clients and projects (with rates, budgets and tasks) for a preview.
import { allFieldsEmpty, cellAt, findColumn, headerCells, nonBlankRecords } from './csvColumns';
import { parseDuration } from './durationText';
import { noDataRowsError } from './csvEntries';
import type { Hours, RatePerHour } from './types';

export interface ClientsProjectsRow {
  /** Empty: the import files it under "Imported client". */
  client: string;
  project: string;
  rate?: RatePerHour;
  /** Above 0 when present. */
  budgetHours?: Hours;
  /** Present only when the cell is not empty. */
  currency?: string;
  tasks: string[];
}

export interface ClientsProjectsParse {
  rows: ClientsProjectsRow[];
  errors: string[];
}

// The text names five of the six words; "engagement" is read as well.
export const noProjectColumnError = 'No project column found (expected one of: project, matter, stage, campaign, job).';

/**
 * A rate from a cell such as "1,234.56", "1.234,56", "1,5" or "₹ 2,500/hr"; absent when no
 * number reads. A comma followed by exactly three digits groups thousands; otherwise the
 * last of "," and "." is the decimal mark.
 */
export function parseRate(text: string): RatePerHour | undefined {
  let s = text.trim().replace(/[^\d.,-]/g, '');
  if (!/\d/.test(s)) return undefined;
  const comma = s.lastIndexOf(',');
  const point = s.lastIndexOf('.');
  if (comma >= 0 && point >= 0) {
    s = comma > point ? s.replace(/\./g, '').replace(',', '.') : s.replace(/,/g, '');
  } else if (comma >= 0) {
    s = s.length - comma - 1 === 3 ? s.replace(/,/g, '') : s.replace(',', '.');
  }
  const value = Number(s);
  return Number.isFinite(value) ? value : undefined;
}

const quote = /^["']|["']$/g;

/** Task names of one cell, separated by "|", ";" or ",", one surrounding quote removed. */
export function parseTaskNames(text: string): string[] {
  return text
    .split(/[|;,]/)
    .map((piece) => piece.trim().replace(quote, ''))
    .filter((name) => name !== '');
}

const quarterHour = 15;

/**
 * Parses a clients-and-projects file. Never throws on content: a row without a project name
 * becomes an error naming its record in the file (blank ones counted; a quoted field may span
 * lines), and a file that cannot be used gives no rows and one error.
 */
export function parseClientsProjectsCsv(text: string): ClientsProjectsParse {
  const [header, ...data] = nonBlankRecords(text);
  if (!header || data.length === 0) return { rows: [], errors: [noDataRowsError] };
  const headers = headerCells(header.fields);
  const col = {
    client: findColumn(headers, ['client', 'company', 'contact', 'customer', 'account']),
    project: findColumn(headers, ['project', 'matter', 'stage', 'campaign', 'job', 'engagement']),
    rate: findColumn(headers, ['rate', 'price', 'hourly']),
    budget: findColumn(headers, ['budget', 'allowance', 'hours']),
    task: findColumn(headers, ['task']),
    currency: findColumn(headers, ['currency']),
  };
  if (col.project < 0) return { rows: [], errors: [noProjectColumnError] };

  const rows: ClientsProjectsRow[] = [];
  const errors: string[] = [];
  for (const { fields, recordNo } of data) {
    if (allFieldsEmpty(fields)) continue;
    const project = cellAt(fields, col.project).trim();
    if (project === '') {
      errors.push(`Row ${recordNo}: skipped (no project name)`);
      continue;
    }
    const row: ClientsProjectsRow = { client: cellAt(fields, col.client).trim(), project, tasks: parseTaskNames(cellAt(fields, col.task)) };
    const rate = parseRate(cellAt(fields, col.rate));
    if (rate !== undefined) row.rate = rate;
    const budget = parseDuration(cellAt(fields, col.budget).trim(), quarterHour);
    if (budget > 0) row.budgetHours = budget;
    const currency = cellAt(fields, col.currency).trim();
    if (currency !== '') row.currency = currency;
    rows.push(row);
  }
  return { rows, errors };
}
