// What the report needs of every entry, worked out once per data set: a range then only adds
// numbers. The store's sets are frozen, so an entries array that is frozen never changes and
// its index stays valid while the projects and the billing step stay the same.
import { billableSteps, rateAt, roundingStepMinutes } from '../model/rates';
import type { DataSet, Project, RatePerHour, RecordId } from '../model/types';
import { isFrozenValue } from '../model/frozen';

/** A project id the entries name, with its project when it still exists. */
export interface ProjectKey {
  projectId: RecordId;
  project: Project | undefined;
  /** The key's billing groups: one per rate its entries were worked at. */
  groups: number[];
}

/** Entries of one project worked at one rate: what one invoice line bills. */
export interface RateGroup {
  projectKey: number;
  rate: RatePerHour;
}

export interface ReportIndex {
  stepMinutes: number;
  projectKeys: ProjectKey[];
  groups: RateGroup[];
  startedAt: Float64Array;
  durationMs: Float64Array;
  projectKey: Int32Array;
  group: Int32Array;
  /** Billing steps of the entry's duration. */
  steps: Float64Array;
  billable: Uint8Array;
  uninvoiced: Uint8Array;
}

function buildIndex(db: DataSet): ReportIndex {
  const entries = db.entries;
  const n = entries.length;
  const projectById = new Map<RecordId, Project>();
  for (const p of db.projects) if (!projectById.has(p.id)) projectById.set(p.id, p);
  const keyOf = new Map<RecordId, number>();
  const groupOf = new Map<number, Map<RatePerHour, number>>();
  const index: ReportIndex = {
    stepMinutes: roundingStepMinutes(db),
    projectKeys: [],
    groups: [],
    startedAt: new Float64Array(n),
    durationMs: new Float64Array(n),
    projectKey: new Int32Array(n),
    group: new Int32Array(n),
    steps: new Float64Array(n),
    billable: new Uint8Array(n),
    uninvoiced: new Uint8Array(n),
  };
  for (let i = 0; i < n; i++) {
    const entry = entries[i]!;
    let key = keyOf.get(entry.projectId);
    if (key === undefined) {
      key = index.projectKeys.length;
      keyOf.set(entry.projectId, key);
      index.projectKeys.push({ projectId: entry.projectId, project: projectById.get(entry.projectId), groups: [] });
      groupOf.set(key, new Map());
    }
    const rate = rateAt(db, entry.projectId, entry.startedAt);
    const rates = groupOf.get(key)!;
    let group = rates.get(rate);
    if (group === undefined) {
      group = index.groups.length;
      rates.set(rate, group);
      index.groups.push({ projectKey: key, rate });
      index.projectKeys[key]!.groups.push(group);
    }
    const ms = entry.endedAt - entry.startedAt;
    index.startedAt[i] = entry.startedAt;
    index.durationMs[i] = ms;
    index.projectKey[i] = key;
    index.group[i] = group;
    index.steps[i] = billableSteps(db, ms);
    index.billable[i] = entry.billable === true ? 1 : 0;
    index.uninvoiced[i] = entry.invoicedId === null || entry.invoicedId === undefined ? 1 : 0;
  }
  return index;
}

const cache = new WeakMap<DataSet['entries'], { projects: DataSet['projects']; stepMinutes: number; index: ReportIndex }>();

export function reportIndex(db: DataSet): ReportIndex {
  const cached = cache.get(db.entries);
  if (cached && cached.projects === db.projects && cached.stepMinutes === roundingStepMinutes(db)) return cached.index;
  const index = buildIndex(db);
  if (isFrozenValue(db.entries) && isFrozenValue(db.projects)) {
    cache.set(db.entries, { projects: db.projects, stepMinutes: index.stepMinutes, index });
  }
  return index;
}
