// The timesheet's week: seven local calendar days from Monday, and the hours of each project
// and task on each of them. Days are counted on the calendar, so a week that holds a
// daylight-saving change still has seven columns, each starting at local midnight.
import { sumExact } from '../../model/decimal';
import { addLocalDays } from '../../model/days';
import { billableHours } from '../../model/rates';
import { monthDayText } from '../localText';
import type { Client, DataSet, EpochMs, Hours, Project, RecordId, Task, TimeEntry } from '../../model/types';
import { isFrozenValue } from '../../model/frozen';

export const daysPerWeek = 7;

/** Monday 00:00 local time of the week `offset` weeks before the week of `now`. */
export function weekStartMs(offset: number, now: EpochMs = Date.now()): EpochMs {
  const d = new Date(now);
  const sinceMonday = (d.getDay() + 6) % 7;
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() - sinceMonday - 7 * offset).getTime();
}

/** The local midnights of the seven days from `weekStart`, then the next Monday's. */
export function weekBounds(weekStart: EpochMs): EpochMs[] {
  return Array.from({ length: daysPerWeek + 1 }, (_, n) => addLocalDays(weekStart, n));
}

/** The column of a moment in the week, or -1 outside it. */
export function dayColumn(bounds: readonly EpochMs[], at: EpochMs): number {
  if (!(at >= bounds[0]!) || !(at < bounds[daysPerWeek]!)) return -1;
  let column = 0;
  while (at >= bounds[column + 1]!) column++;
  return column;
}

/** "Jun 8 – Jun 14": the first and the last day, short month and day in the default locale. */
export function weekLabel(bounds: readonly EpochMs[]): string {
  return `${monthDayText(bounds[0]!)} – ${monthDayText(bounds[daysPerWeek - 1]!)}`;
}

export interface TimesheetRow {
  projectId: RecordId;
  taskId: RecordId | null;
  label: string;
  /** Billable hours per day, Monday first. */
  cells: Hours[];
}

interface Lookups {
  projects: ReadonlyMap<RecordId, Project>;
  clients: ReadonlyMap<RecordId, Client>;
  tasks: ReadonlyMap<RecordId, Task>;
}

// The first record with an id is the one found, as `find` would.
function byId<T extends { id: RecordId }>(records: readonly T[]): Map<RecordId, T> {
  const map = new Map<RecordId, T>();
  for (const record of records) if (!map.has(record.id)) map.set(record.id, record);
  return map;
}

function rowLabel(lookups: Lookups, first: TimeEntry): string {
  const project = lookups.projects.get(first.projectId)!;
  const client = lookups.clients.get(project.clientId);
  let label = client && client.name !== '' ? `${client.name} · ` : '';
  label += project.name;
  if (project.fixedFee) label += ' (fixed fee)';
  if (first.taskId) label += ` · ${lookups.tasks.get(first.taskId)?.name ?? ''}`;
  return label;
}

/** A missing task and null are the same task. */
export function taskKey(taskId: RecordId | null | undefined): RecordId | null {
  return taskId ? taskId : null;
}

/**
 * One row per (project, task) pair with time in the week whose project exists, in the order
 * the pairs first occur in `entries`; each entry adds its billable hours to its local day.
 * Sums are exact decimals, so three cells of 0.1 h total 0.3.
 */
export function timesheetRows(db: DataSet, bounds: readonly EpochMs[]): TimesheetRow[] {
  const projects = byId(db.projects);
  const weekStart = bounds[0]!;
  const weekEnd = bounds[daysPerWeek]!;
  const pairs = new Map<string, { first: TimeEntry; cells: Hours[][] }>();
  for (const entry of db.entries) {
    // Most entries lie in other weeks: the cheapest test goes first.
    if (!(entry.startedAt >= weekStart && entry.startedAt < weekEnd) || !projects.has(entry.projectId)) continue;
    const key = `${entry.projectId}\u0000${taskKey(entry.taskId) ?? ''}`;
    let pair = pairs.get(key);
    if (!pair) {
      pair = { first: entry, cells: Array.from({ length: daysPerWeek }, () => []) };
      pairs.set(key, pair);
    }
    pair.cells[dayColumn(bounds, entry.startedAt)]!.push(billableHours(db, entry.endedAt - entry.startedAt));
  }
  const lookups: Lookups = { projects, clients: byId(db.clients), tasks: byId(db.tasks) };
  return [...pairs.values()].map(({ first, cells }) => ({
    projectId: first.projectId,
    taskId: taskKey(first.taskId),
    label: rowLabel(lookups, first),
    cells: cells.map(sumExact),
  }));
}

/** The sum of each column over all rows. */
export function columnTotals(rows: readonly TimesheetRow[]): Hours[] {
  return Array.from({ length: daysPerWeek }, (_, n) => sumExact(rows.map((row) => row.cells[n]!)));
}

/** Whether an entry of the project and task starts on the local day of `at`. */
export function cellHasTime(db: DataSet, at: EpochMs, projectId: RecordId, taskId: RecordId | null): boolean {
  const d = new Date(at);
  const dayStart = new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
  const dayEnd = addLocalDays(dayStart, 1);
  return db.entries.some(
    (e) => e.projectId === projectId && taskKey(e.taskId) === taskKey(taskId) && e.startedAt >= dayStart && e.startedAt < dayEnd,
  );
}

export interface WeekSheet {
  bounds: EpochMs[];
  rows: TimesheetRow[];
  totals: Hours[];
}

// The store's collections are frozen and replaced, never changed in place, so the sheet of the
// last week drawn stays valid while they are the same arrays: the view drawn again (every visit
// mounts it afresh) costs nothing.
let lastSheet: { inputs: readonly unknown[]; sheet: WeekSheet } | null = null;

/** The week's bounds, rows and column totals, kept for the same week and data. */
export function weekSheet(db: DataSet, weekStart: EpochMs): WeekSheet {
  const inputs = [db.entries, db.projects, db.clients, db.tasks, db.settings.roundMinutes, weekStart];
  if (lastSheet && lastSheet.inputs.every((input, n) => input === inputs[n]) && isFrozenValue(db.entries)) return lastSheet.sheet;
  const bounds = weekBounds(weekStart);
  const rows = timesheetRows(db, bounds);
  const sheet = { bounds, rows, totals: columnTotals(rows) };
  lastSheet = { inputs, sheet };
  return sheet;
}
