// The cost of one change to a large data set and of valuing every entry, beside the costs of
// the plain forms they replace (a deep clone per change; a project search and sort per entry).
import { bench, describe } from 'vitest';
import { normalizeDataSet } from '../ui/model/normalize';
import { billableHours, rateAt } from '../ui/model/rates';
import { cancelPendingSave, getDataSet, mutateDataSet, replaceDataSet } from '../ui/model/store';
import { largeDataSet } from '../ui/model/testing/largeDataSet';
import type { DataSet, Project } from '../ui/model/types';

replaceDataSet(largeDataSet(), false);
let counter = 0;

function editOneEntry(db: DataSet): void {
  const entry = db.entries[counter++ % db.entries.length]!;
  entry.note = `edited ${counter}`;
}

describe('one change at 30,000 entries', () => {
  bench('deep clone, change, normalise', () => {
    const copy = structuredClone(getDataSet());
    editOneEntry(copy);
    normalizeDataSet(copy);
  });
  bench('mutateDataSet (shared structure)', () => {
    mutateDataSet(editOneEntry);
    cancelPendingSave();
  });
});

// The plain lookup: find the project, sort its history, walk it, on every call.
function naiveRateAt(db: DataSet, projectId: string, at: number): number {
  const project: Project | undefined = db.projects.find((p) => p.id === projectId);
  if (!project) return 0;
  const steps = [...(project.rateHistory ?? [])].sort((a, b) => (a.from < b.from ? -1 : a.from > b.from ? 1 : 0));
  let rate = project.rate;
  for (const step of steps) {
    const [y, m, d] = step.from.split('-').map(Number);
    if (new Date(y!, m! - 1, d!).getTime() <= at) rate = step.rate;
  }
  return rate;
}

describe('valuing every entry', () => {
  bench('search and sort per entry', () => {
    const db = getDataSet();
    let total = 0;
    for (const e of db.entries) total += billableHours(db, e.endedAt - e.startedAt) * naiveRateAt(db, e.projectId, e.startedAt);
    if (!(total > 0)) throw new Error('no value');
  });
  bench('billableHours x rateAt (indexed projects)', () => {
    const db = getDataSet();
    let total = 0;
    for (const e of db.entries) total += billableHours(db, e.endedAt - e.startedAt) * rateAt(db, e.projectId, e.startedAt);
    if (!(total > 0)) throw new Error('no value');
  });
});
