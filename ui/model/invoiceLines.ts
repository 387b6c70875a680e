import { roundProduct, roundRatio } from './decimal';
import { billableSteps, rateAt, roundingStepMinutes } from './rates';
import { readOnlySnapshot } from './snapshot';
import type { Amount, DataSet, Hours, InvoiceLine, RatePerHour, TimeEntry } from './types';

export type LineMode = 'project' | 'flat';

function projectName(db: DataSet, projectId: string): string | undefined {
  return db.projects.find((p) => p.id === projectId)?.name;
}

function flatLine(db: DataSet, entry: TimeEntry): InvoiceLine {
  const project = db.projects.find((p) => p.id === entry.projectId);
  const steps = billableSteps(db, entry.endedAt - entry.startedAt);
  const rate = project?.rate ?? 0;
  return { description: entry.note || project?.name || 'Work', ...stepsLine(steps, roundingStepMinutes(db), rate), rate };
}

interface Group {
  projectId: string;
  rate: RatePerHour;
  count: number;
  /** Billing steps of the group's entries, each entry rounded on its own. */
  steps: number;
}

/**
 * The hours and amount of one line at one rate: the billing steps as hours rounded half up to
 * 2 decimals, and those printed hours x the rate rounded half up to the cent, so every line
 * reads as hours x rate and the invoice adds up as printed (a 10-minute step at 100 is 0.17 h
 * and bills 17).
 */
function stepsLine(steps: number, stepMinutes: number, rate: RatePerHour): { hours: Hours; amount: Amount } {
  // Minutes to hundredths of an hour is x 100 / 60 = / 0.6, exactly on the decimal values.
  const hours = roundRatio(steps, stepMinutes, 0.6) / 100;
  return { hours, amount: roundProduct(hours, rate, 2) };
}

/**
 * Invoice lines for the given entries, taken in data-set order. Mode "project" gives one line
 * per project and rate with the entries' billing steps summed, mode "flat" one line per entry at
 * its project's current rate; both as `stepsLine` writes them.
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
