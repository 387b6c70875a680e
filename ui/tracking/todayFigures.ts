// The figures of the Today view, derived from the data set.
import { addLocalDays, dayStartMs, toDayString } from '../model/days';
import { entryValue } from '../model/rates';
import { clientCurrency } from '../model/projectCurrency';
import { unbilledEntries } from '../model/unbilled';
import type { Amount, DataSet, EpochMs, Hours, Project, RecordId, TimeEntry } from '../model/types';

const hourMs = 3_600_000;

export function rawHours(entry: Pick<TimeEntry, 'startedAt' | 'endedAt'>): Hours {
  return (entry.endedAt - entry.startedAt) / hourMs;
}

/** Raw hours per project over every entry, billable or not, invoiced or not. */
export function hoursPerProject(entries: readonly TimeEntry[]): Map<RecordId, Hours> {
  const hours = new Map<RecordId, Hours>();
  for (const entry of entries) hours.set(entry.projectId, (hours.get(entry.projectId) ?? 0) + rawHours(entry));
  return hours;
}

/** Unbilled value per currency symbol, in the order the entries first meet each currency. */
export function unbilledByCurrency(db: DataSet): Map<string, Amount> {
  const clientOf = new Map(db.projects.map((p) => [p.id, p.clientId] as const));
  const currencyOfClient = new Map<RecordId | undefined, string>();
  const totals = new Map<string, Amount>();
  for (const entry of unbilledEntries(db)) {
    const clientId = clientOf.get(entry.projectId);
    let symbol = currencyOfClient.get(clientId);
    if (symbol === undefined) {
      symbol = clientCurrency(db, clientId);
      currencyOfClient.set(clientId, symbol);
    }
    totals.set(symbol, (totals.get(symbol) ?? 0) + entryValue(db, entry));
  }
  return totals;
}

/** Entries whose start falls on the local day of `now`, in collection order. */
export function todaysEntries(entries: readonly TimeEntry[], now: EpochMs): TimeEntry[] {
  const start = dayStartMs(toDayString(now))!;
  const end = addLocalDays(start, 1);
  return entries.filter((e) => e.startedAt >= start && e.startedAt < end);
}

/** Percent of the daily goal reached, capped at 100. */
export function goalPercent(todayHours: Hours, goalHours: Hours): number {
  return Math.min(100, Math.round((todayHours / goalHours) * 100));
}

export function goalColor(percent: number): string {
  return percent >= 100 ? 'var(--paid)' : percent >= 50 ? 'var(--signal)' : 'var(--void)';
}

/** Projects with a budget that are not archived, in collection order. */
export function budgetProjects(projects: readonly Project[]): Project[] {
  return projects.filter((p) => !p.archived && Number(p.budgetHours ?? 0) !== 0 && Number.isFinite(Number(p.budgetHours)));
}

export interface BudgetRow {
  project: Project;
  used: Hours;
  percent: number;
  barColor: string;
  /** The warning chip, or null below 75 %. */
  chip: { text: string; color: string } | null;
}

export function budgetRow(project: Project, used: Hours): BudgetRow {
  const budget = Number(project.budgetHours);
  const percent = Math.min(150, Math.round((used / budget) * 100));
  const barColor = percent >= 90 ? 'var(--alert)' : percent >= 75 ? 'var(--signal)' : 'var(--paid)';
  let chip: BudgetRow['chip'] = null;
  if (percent >= 100) chip = { text: 'OVER', color: 'var(--alert)' };
  else if (percent >= 75) chip = { text: percent >= 90 ? '90%' : percent >= 80 ? '80%' : '75%', color: 'var(--signal)' };
  return { project, used, percent, barColor, chip };
}

/** Hours of a running timer at `now`, never below 0. */
export function runningHours(startedAt: EpochMs, now: EpochMs): Hours {
  return Math.max(0, (now - startedAt) / hourMs);
}

/** "Mon Dec 14 2026": the short English form of the local date. */
export function shortDate(now: EpochMs): string {
  return new Date(now).toDateString();
}
