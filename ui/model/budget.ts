import { roundHalfUp, roundRatio } from './decimal';
import type { Hours, Percent, Project, TimeEntry } from './types';

/** Per cent of a budget at which an alert is raised, ascending. */
export const budgetRungs: readonly Percent[] = [75, 80, 90, 100];

export interface BudgetAlert {
  projectId: string;
  name: string;
  /** The highest rung reached. */
  rung: Percent;
  /** Whole per cent of the budget used. */
  pct: Percent;
  /** Tracked hours, unrounded. */
  hrs: Hours;
  budgetHours: Hours;
}

export interface BudgetMark {
  /** The last rung announced; 0 = none yet. */
  rung: Percent;
  /** The budget that rung belongs to. */
  budgetHours: Hours;
}

/** Project id to the last rung announced for its current budget. */
export type BudgetMap = Record<string, BudgetMark>;

/**
 * Tracked hours of every project: billable or not, invoiced or not, without the billing step.
 * One walk of the entries serves every project with a budget.
 */
function trackedHoursOfProjects(entries: readonly TimeEntry[]): Map<string, Hours> {
  const ms = new Map<string, number>();
  for (const e of entries) {
    const id = e.projectId;
    ms.set(id, (ms.get(id) ?? 0) + (e.endedAt - e.startedAt));
  }
  const hours = new Map<string, Hours>();
  for (const [id, sum] of ms) hours.set(id, sum / 3_600_000);
  return hours;
}

/** Tracked hours of one project: its entries' raw hours, billable or not, invoiced or not, unrounded. */
export function projectTrackedHours(entries: readonly TimeEntry[], projectId: string): Hours {
  return trackedHoursOfProjects(entries).get(projectId) ?? 0;
}

export function rungsReached(pct: Percent, rungs: readonly Percent[] = budgetRungs): Percent[] {
  return rungs.filter((rung) => rung <= pct);
}

export function highestRung(pct: Percent, rungs: readonly Percent[] = budgetRungs): Percent {
  return rungsReached(pct, rungs).reduce((a, b) => Math.max(a, b), 0);
}

function budgetOf(project: Project): Hours | null {
  const b = project.budgetHours;
  return typeof b === 'number' && Number.isFinite(b) && b !== 0 ? b : null;
}

// Rounded on the decimal value, so 8.95 h of 10 h is 89.5 % and reaches the 90 rung.
function percentUsed(hrs: Hours, budget: Hours): Percent {
  return roundRatio(hrs, 100, budget);
}

/** One alert per active project with a budget that reached a rung above the one announced. */
export function budgetAlerts(
  projects: readonly Project[],
  entries: readonly TimeEntry[],
  map: BudgetMap = {},
  rungs: readonly Percent[] = budgetRungs,
): BudgetAlert[] {
  const alerts: BudgetAlert[] = [];
  const tracked = trackedHoursOfProjects(entries);
  for (const project of projects) {
    const budget = project ? budgetOf(project) : null;
    if (!project || budget === null || project.archived === true) continue;
    const hrs = tracked.get(project.id) ?? 0;
    const pct = percentUsed(hrs, budget);
    const rung = highestRung(pct, rungs);
    const mark = Object.hasOwn(map, project.id) ? map[project.id] : undefined;
    // A changed budget starts its rungs afresh.
    const announced = mark && mark.budgetHours === budget ? mark.rung : 0;
    if (rung > announced) alerts.push({ projectId: project.id, name: project.name, rung, pct, hrs, budgetHours: budget });
  }
  return alerts;
}

/** The next budget map (a new object) after a check that raised `alerts`. */
export function updateBudgetNotified(
  projects: readonly Project[],
  entries: readonly TimeEntry[],
  map: BudgetMap = {},
  alerts: readonly BudgetAlert[] = [],
  rungs: readonly Percent[] = budgetRungs,
): BudgetMap {
  const first = rungs[0] ?? 75;
  const known = new Set(projects.filter(Boolean).map((p) => p.id));
  const next: BudgetMap = {};
  const tracked = trackedHoursOfProjects(entries);
  for (const [id, mark] of Object.entries(map)) if (known.has(id)) next[id] = mark;
  for (const project of projects) {
    if (!project) continue;
    const budget = budgetOf(project);
    if (budget === null || project.archived === true) {
      delete next[project.id];
      continue;
    }
    if (percentUsed(tracked.get(project.id) ?? 0, budget) < first) {
      delete next[project.id]; // armed again for every rung
    } else if (next[project.id]?.budgetHours !== budget) {
      next[project.id] = { rung: 0, budgetHours: budget };
    }
  }
  for (const alert of alerts) next[alert.projectId] = { rung: alert.rung, budgetHours: alert.budgetHours };
  return next;
}

export function budgetAlertSubject(alert: BudgetAlert): string {
  return `brevlin: ${alert.name} at ${alert.pct}% of budget`;
}

export function budgetAlertBody(alert: BudgetAlert): string {
  const hrs = roundHalfUp(alert.hrs, 1).toFixed(1);
  return `${alert.name} is at ${alert.pct}% of its ${alert.budgetHours}h budget (${hrs}h tracked).`;
}
