// The figures of the Today view, derived from the data set.
import { addLocalDays, dayStartMs, toDayString } from '../model/days';
import { roundHalfUp, roundRatio } from '../model/decimal';
import { cachedEntryValue } from '../model/entryValues';
import { clientCurrency } from '../model/projectCurrency';
import { unbilledEntries } from '../model/unbilled';
import type { Amount, DataSet, EpochMs, Hours, Project, RecordId, TimeEntry } from '../model/types';
import { isFrozenValue } from '../model/frozen';

const hourMs = 3_600_000;

export function rawHours(entry: Pick<TimeEntry, 'startedAt' | 'endedAt'>): Hours {
  return (entry.endedAt - entry.startedAt) / hourMs;
}

const hoursCache = new WeakMap<readonly TimeEntry[], Map<RecordId, Hours>>();

/** Raw hours per project over every entry, billable or not, invoiced or not. */
export function hoursPerProject(entries: readonly TimeEntry[]): Map<RecordId, Hours> {
  const cached = hoursCache.get(entries);
  if (cached) return cached;
  const hours = new Map<RecordId, Hours>();
  for (const entry of entries) hours.set(entry.projectId, (hours.get(entry.projectId) ?? 0) + rawHours(entry));
  if (isFrozenValue(entries)) hoursCache.set(entries, hours);
  return hours;
}

const unbilledCache = new WeakMap<readonly TimeEntry[], { db: DataSet; totals: Map<string, Amount> }>();

/** Unbilled value per currency symbol, in the order the entries first meet each currency. */
export function unbilledByCurrency(db: DataSet): Map<string, Amount> {
  const cached = unbilledCache.get(db.entries);
  if (cached && cached.db.projects === db.projects && cached.db.clients === db.clients && cached.db.settings === db.settings) {
    return cached.totals;
  }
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
    totals.set(symbol, (totals.get(symbol) ?? 0) + cachedEntryValue(db, entry));
  }
  if (isFrozenValue(db.entries)) unbilledCache.set(db.entries, { db, totals });
  return totals;
}

const todayCache = new WeakMap<readonly TimeEntry[], { start: EpochMs; entries: TimeEntry[] }>();

/** Entries whose start falls on the local day of `now`, in collection order. */
export function todaysEntries(entries: readonly TimeEntry[], now: EpochMs): TimeEntry[] {
  const start = dayStartMs(toDayString(now))!;
  const cached = todayCache.get(entries);
  if (cached && cached.start === start) return cached.entries;
  const end = addLocalDays(start, 1);
  const found = entries.filter((e) => e.startedAt >= start && e.startedAt < end);
  if (isFrozenValue(entries)) todayCache.set(entries, { start, entries: found });
  return found;
}

// Shares are rounded on their decimal value, as the budget alerts round them: 9.95 of 10 hours
// is 99.5 % and shows as 100, where the binary quotient (99.4999…) would fall short.

/** Percent of the daily goal reached, capped at 100. */
export function goalPercent(todayHours: Hours, goalHours: Hours): number {
  return Math.min(100, roundRatio(todayHours, 100, goalHours));
}

/** Hours with one decimal, rounded half up on the decimal value (1.45 shows as 1.5). */
export function oneDecimal(hours: Hours): string {
  return roundHalfUp(hours, 1).toFixed(1);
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
  const percent = Math.min(150, roundRatio(used, 100, budget));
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
