import { roundHalfUp, roundProduct, sumExact } from './decimal';
import { billableHours, rateAt } from './rates';
import { readOnlySnapshot } from './snapshot';
import type { DataSet, Hours, InvoiceLine, RatePerHour, TimeEntry } from './types';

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
  hours: Hours[];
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
    const group = groups.get(key) ?? { projectId: entry.projectId, rate, hours: [] };
    group.hours.push(billableHours(db, entry.endedAt - entry.startedAt));
    groups.set(key, group);
  }
  return [...groups.values()].map((group) => {
    // The amount comes from the exact billable hours, so a line bills what the views show as
    // the value of its entries; only the hours printed on the line are rounded.
    const exactHours = sumExact(group.hours);
    const hours = roundHalfUp(exactHours, 2);
    const count = group.hours.length;
    // An entry whose project is gone is billed as plain work.
    const name = projectName(db, group.projectId) ?? 'Work';
    return {
      description: `${name} (${count} ${count === 1 ? 'entry' : 'entries'})`,
      hours,
      rate: group.rate,
      amount: roundProduct(exactHours, group.rate, 2),
    };
  });
}
