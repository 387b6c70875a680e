// The figures of a report range. Hours are sums of whole milliseconds and amounts are the
// value of the entries (their billing steps per project and rate, the exact hours x the rate
// to the cent), so every total is the exact sum of its rows. An invoice rounds each line's
// hours to 2 decimals before it multiplies, so it may bill a few cents apart from these.
import { roundRatio, sumExact } from '../model/decimal';
import { projectCurrencies } from '../model/projectCurrency';
import type { Amount, DataSet, EpochMs, Hours, Project, RatePerHour, RecordId, TimeEntry } from '../model/types';
import { reportIndex, type ReportIndex } from './reportIndex';
import { rangeBounds, type RangeBounds, type ReportRange } from './reportRange';

const hourMs = 3_600_000;

export interface ProjectFigures {
  projectId: RecordId;
  /** Absent when the entries name a project that is gone. */
  project: Project | undefined;
  name: string;
  clientName: string;
  /** Raw hours of all its entries in the range. */
  h: Hours;
  /** What its billable entries of the range bill. */
  amt: Amount;
  currency: string;
  /** Absent, 0 or not a number: null. */
  budgetHours: Hours | null;
  /** Share of the budget used, in whole per cent, at most 100. */
  budgetPercent: number | null;
  atRisk: boolean;
  /** Internal cost per hour; 0 when absent. */
  costRate: RatePerHour;
  /** h x cost rate, to the cent. */
  cost: Amount;
  margin: Amount;
  /** Whole per cent of the revenue; null without revenue. */
  marginPercent: number | null;
}

export interface ClientFigures {
  /** "none" collects entries whose project is gone or has no client. */
  clientId: RecordId | 'none';
  name: string;
  h: Hours;
}

export interface DayFigures {
  start: EpochMs;
  h: Hours;
}

export interface ReportFigures {
  bounds: RangeBounds;
  /** How many entries the range holds. */
  inRangeCount: number;
  /** The entries of the range, in collection order (made when asked for: the exports want them). */
  inRange(): TimeEntry[];
  byProject: ProjectFigures[];
  byClient: ClientFigures[];
  totalH: Hours;
  billableCount: number;
  unbilledCount: number;
  unbilledAmt: Amount;
  /** One per day of the range; empty when the range is too long to draw. */
  perDay: DayFigures[];
  maxDay: Hours;
  mixed: boolean;
  /** The one currency of the range's projects (the settings' when it has none). */
  currency: string;
  totalBillable: Amount;
  atRiskCount: number;
  costTotal: Amount;
  marginTotal: Amount;
  marginTotalPercent: number;
}

function validBudget(project: Project | undefined): Hours | null {
  const budget = Number(project?.budgetHours);
  return project?.budgetHours !== undefined && Number.isFinite(budget) && budget !== 0 ? budget : null;
}

function costRateOf(project: Project | undefined): RatePerHour {
  const rate = Number(project?.costRate ?? 0);
  return Number.isFinite(rate) ? rate : 0;
}

/**
 * The day a moment of the range falls on. Days are 24 hours give or take a daylight-saving
 * hour, so the division lands on the day or next to it; the day starts settle which.
 */
function dayOf(dayStarts: readonly EpochMs[], at: EpochMs): number {
  const last = dayStarts.length - 2;
  let day = Math.min(last, Math.max(0, Math.floor((at - dayStarts[0]!) / 86_400_000)));
  while (day > 0 && at < dayStarts[day]!) day--;
  while (day < last && at >= dayStarts[day + 1]!) day++;
  return day;
}

/** What the given billing steps at one rate are worth: their exact hours x the rate, to the cent. */
function stepsValue(steps: number, stepMinutes: number, rate: RatePerHour): Amount {
  // Minutes to cents per hour is x 100 / 60 = / 0.6, exactly on the decimal values.
  return roundRatio(steps * stepMinutes, rate, 0.6) / 100;
}

/** What the time of the given steps of each group is worth, summed. */
function billed(index: ReportIndex, groups: readonly number[], steps: Float64Array): Amount {
  const amounts: Amount[] = [];
  for (const g of groups) if (steps[g]! > 0) amounts.push(stepsValue(steps[g]!, index.stepMinutes, index.groups[g]!.rate));
  return sumExact(amounts);
}

export function reportFigures(db: DataSet, range: ReportRange): ReportFigures {
  const bounds = rangeBounds(range);
  const { start, end, dayStarts } = bounds;
  const index = reportIndex(db);
  const { startedAt, durationMs, projectKey, group, steps, billable, uninvoiced } = index;

  const inRangeIndexes = new Int32Array(startedAt.length);
  let inRangeCount = 0;
  const order = new Int32Array(index.projectKeys.length).fill(-1);
  const keys: number[] = [];
  const keyMs = new Float64Array(index.projectKeys.length);
  const billableSteps = new Float64Array(index.groups.length);
  const unbilledSteps = new Float64Array(index.groups.length);
  const dayMs = new Float64Array(Math.max(0, dayStarts.length - 1));
  let billableCount = 0;
  let unbilledCount = 0;
  for (let i = 0; i < startedAt.length; i++) {
    const at = startedAt[i]!;
    if (!(at >= start && at < end)) continue;
    inRangeIndexes[inRangeCount++] = i;
    const key = projectKey[i]!;
    if (order[key]! < 0) {
      order[key] = keys.length;
      keys.push(key);
    }
    keyMs[key]! += durationMs[i]!;
    if (billable[i]) {
      billableCount++;
      billableSteps[group[i]!]! += steps[i]!;
      if (uninvoiced[i]) {
        unbilledCount++;
        unbilledSteps[group[i]!]! += steps[i]!;
      }
    }
    if (dayMs.length > 0) dayMs[dayOf(dayStarts, at)]! += durationMs[i]!;
  }
  const entries = db.entries;
  const inRange = () => Array.from(inRangeIndexes.subarray(0, inRangeCount), (i) => entries[i]!);

  const currencies = projectCurrencies(db);
  const clientName = new Map<RecordId, string>();
  for (const c of db.clients) if (!clientName.has(c.id)) clientName.set(c.id, c.name);

  const byProject = keys.map((key): ProjectFigures => {
    const { projectId, project, groups } = index.projectKeys[key]!;
    const ms = keyMs[key]!;
    const h = ms / hourMs;
    const amt = billed(index, groups, billableSteps);
    const budgetHours = validBudget(project);
    const costRate = costRateOf(project);
    const cost = roundRatio(ms, costRate, 36_000) / 100;
    const margin = sumExact([amt, -cost]);
    return {
      projectId,
      project,
      name: String(project?.name ?? ''),
      clientName: String((project && clientName.get(project.clientId)) ?? ''),
      h,
      amt,
      currency: currencies.get(projectId) ?? db.settings.currency,
      budgetHours,
      budgetPercent: budgetHours === null ? null : Math.min(100, roundRatio(h, 100, budgetHours)),
      atRisk: budgetHours !== null && h / budgetHours >= 0.75,
      costRate,
      cost,
      margin,
      marginPercent: amt > 0 ? roundRatio(margin, 100, amt) : null,
    };
  });

  // A client first appears with the first of its projects to appear.
  const clientRows = new Map<string, { ms: number; name: string }>();
  byProject.forEach((p, row) => {
    const id = p.project && clientName.has(p.project.clientId) ? p.project.clientId : 'none';
    const found = clientRows.get(id) ?? { ms: 0, name: id === 'none' ? '' : clientName.get(id)! };
    found.ms += keyMs[keys[row]!]!;
    clientRows.set(id, found);
  });
  const byClient = [...clientRows].map(([clientId, { ms, name }]) => ({ clientId, name, h: ms / hourMs }));

  const projectCurrencySet = new Set(byProject.map((p) => p.currency));
  const totalBillable = sumExact(byProject.map((p) => p.amt));
  const costTotal = sumExact(byProject.map((p) => p.cost));
  const marginTotal = sumExact([totalBillable, -costTotal]);
  const perDay = [...dayMs].map((ms, n) => ({ start: dayStarts[n]!, h: ms / hourMs }));
  const allGroups = index.groups.map((_, g) => g);

  return {
    bounds,
    inRangeCount,
    inRange,
    byProject,
    byClient,
    totalH: keys.reduce((sum, key) => sum + keyMs[key]!, 0) / hourMs,
    billableCount,
    unbilledCount,
    unbilledAmt: billed(index, allGroups, unbilledSteps),
    perDay,
    maxDay: perDay.reduce((max, d) => Math.max(max, d.h), 1),
    mixed: projectCurrencySet.size > 1,
    currency: projectCurrencySet.size === 1 ? [...projectCurrencySet][0]! : db.settings.currency,
    totalBillable,
    atRiskCount: byProject.filter((p) => p.atRisk).length,
    costTotal,
    marginTotal,
    marginTotalPercent: totalBillable > 0 ? roundRatio(marginTotal, 100, totalBillable) : 0,
  };
}
