import { roundHalfUp, roundRatio } from './decimal';
import { billableHours, billableSteps, rateAt, roundingStepMinutes } from './rates';
import { readOnlySnapshot } from './snapshot';
import type { Amount, DataSet, Hours, InvoiceLine, RatePerHour, TimeEntry } from './types';

export type LineMode = 'project' | 'flat';

function projectName(db: DataSet, projectId: string): string | undefined {
  return db.projects.find((p) => p.id === projectId)?.name;
}

function flatLine(db: DataSet, entry: TimeEntry): InvoiceLine {
  const project = db.projects.find((p) => p.id === entry.projectId);
  const hours = billableHours(db, entry.endedAt - entry.startedAt);
  const rate = project?.rate ?? 0;
  return { description: entry.note || project?.name || 'Work', hours, rate, amount: hours * rate };
}

interface Group {
  projectId: string;
  rate: RatePerHour;
  count: number;
  /** Billing steps of the group's entries, each entry rounded on its own. */
  steps: number;
}

/**
 * The hours and amount of one line of a project at one rate: the billing steps of its entries
 * as hours rounded to 2 decimals, and the exact hours times the rate rounded to 2 decimals, so
 * a line bills what the views show as the value of its entries and only the hours printed on
 * it are rounded. Every figure that says what the time of some entries bills comes from here.
 */
export function stepsLine(steps: number, stepMinutes: number, rate: RatePerHour): { hours: Hours; amount: Amount } {
  // Whole steps sum exactly, where their fractional hours (a 7-minute step is 0.11666... h)
  // would not: the exact hours are steps x step / 60, and in cents x 100 / 60 = / 0.6.
  const stepTotal = steps * stepMinutes;
  return { hours: roundHalfUp(stepTotal / 60, 2), amount: roundRatio(stepTotal, rate, 0.6) / 100 };
}

/**
 * Invoice lines for the given entries, taken in data-set order. Mode "project" gives one line
 * per project and rate, hours summed then rounded to 2 decimals, amount = the exact summed hours
 * x rate rounded to 2 decimals; mode "flat" gives one unrounded line per entry.
 */
export function linesFromEntries(given: DataSet, entryIds: readonly string[], mode: LineMode = 'project'): InvoiceLine[] {
  // The lines are new objects, so the set is only read: inside a change, from one snapshot.
  const db = readOnlySnapshot(given);
  const wanted = new Set(entryIds);
  const entries = db.entries.filter((e) => wanted.has(e.id));
  if (mode === 'flat') return entries.map((e) => flatLine(db, e));

  const groups = new Map<string, Group>();
  for (const entry of entries) {
    const rate = rateAt(db, entry.projectId, entry.startedAt);
    const key = JSON.stringify([entry.projectId, rate]);
    const group = groups.get(key) ?? { projectId: entry.projectId, rate, count: 0, steps: 0 };
    group.count += 1;
    group.steps += billableSteps(db, entry.endedAt - entry.startedAt);
    groups.set(key, group);
  }
  const stepMinutes = roundingStepMinutes(db);
  return [...groups.values()].map(({ projectId, rate, count, steps }) => {
    // An entry whose project is gone is billed as plain work.
    const name = projectName(db, projectId) ?? 'Work';
    return {
      description: `${name} (${count} ${count === 1 ? 'entry' : 'entries'})`,
      ...stepsLine(steps, stepMinutes, rate),
      rate,
    };
  });
}
