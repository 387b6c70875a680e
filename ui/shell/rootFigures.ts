// Figures the root derives from the data set for the sidebar, Today and the footer strip.
import { projectTrackedHours } from '../model/budget';
import type { DataSet, EpochMs, Project, RunningTimer, TimeEntry } from '../model/types';
import type { BadgeCounts } from './Sidebar';

const hourMs = 3_600_000;

function isUnbilled(entry: TimeEntry): boolean {
  return !entry.invoicedId && entry.billable === true;
}

export function badgeCounts(db: DataSet): BadgeCounts {
  return {
    unbilledEntries: db.entries.filter(isUnbilled).length,
    draftInvoices: db.invoices.filter((i) => i.status === 'draft').length,
    unbilledExpenses: db.expenses.filter((x) => x.billable === true && !x.invoicedId).length,
  };
}

/** The raw span of every unbilled billable entry, over all time. */
export function unbilledMs(entries: readonly TimeEntry[]): number {
  let sum = 0;
  for (const entry of entries) if (isUnbilled(entry)) sum += entry.endedAt - entry.startedAt;
  return sum;
}

export interface RunningBudget {
  budgetHours: number;
  /** Raw hours of every entry of the project, unrounded. */
  committed: number;
}

/** The running project's budget, when it has one. */
export function runningBudget(
  running: RunningTimer | null,
  projects: readonly Project[],
  entries: readonly TimeEntry[],
): RunningBudget | null {
  if (!running) return null;
  const project = projects.find((p) => p.id === running.projectId);
  const budgetHours = Number(project?.budgetHours);
  if (!project || !Number.isFinite(budgetHours) || budgetHours === 0) return null;
  return { budgetHours, committed: projectTrackedHours(entries, project.id) };
}

/** Whether the recorded hours and the running time together reach the budget. */
export function isOverBudget(budget: RunningBudget | null, running: RunningTimer | null, now: EpochMs): boolean {
  if (!budget || !running) return false;
  return (budget.committed + (now - running.startedAt) / hourMs) / budget.budgetHours >= 1;
}
