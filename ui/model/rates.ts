import { roundHalfUp } from './decimal';
import { dayStartMs } from './days';
import { readOnlySnapshot } from './snapshot';
import type { DataSet, DurationMs, EpochMs, Hours, Project, RatePerHour, TimeEntry } from './types';
import { isFrozenValue } from './frozen';

interface RateSteps {
  rate: RatePerHour;
  /** The history sorted by `from` as text (stable), with each step's local midnight. */
  steps: { startsAt: EpochMs | null; rate: RatePerHour }[];
}

// One index per projects array. The store's sets are frozen, so a frozen array never changes
// and its index stays valid; an array that may still change is indexed afresh on every call.
const indexes = new WeakMap<readonly Project[], Map<string, RateSteps>>();

function buildIndex(projects: readonly Project[]): Map<string, RateSteps> {
  const index = new Map<string, RateSteps>();
  for (const project of projects) {
    if (index.has(project.id)) continue; // the first project with an id is the one found
    const history = Array.isArray(project.rateHistory) ? project.rateHistory : [];
    const sorted = [...history].sort((a, b) => {
      const x = String(a.from);
      const y = String(b.from);
      return x < y ? -1 : x > y ? 1 : 0;
    });
    index.set(project.id, {
      rate: project.rate,
      steps: sorted.map((step) => ({ startsAt: dayStartMs(step.from), rate: step.rate })),
    });
  }
  return index;
}

function projectIndex(given: readonly Project[]): Map<string, RateSteps> {
  // Inside a change the projects are a draft: an untouched one reads as its frozen original,
  // indexed once; an edited one as a snapshot of its current state.
  const projects = readOnlySnapshot(given);
  if (!isFrozenValue(projects)) return buildIndex(projects);
  let index = indexes.get(projects);
  if (!index) {
    index = buildIndex(projects);
    indexes.set(projects, index);
  }
  return index;
}

/**
 * The hourly rate of a project at a moment: the last history step (in `from` order) whose
 * local midnight is not after the moment; the current `rate` before the first step, without
 * history, or when no step applies; 0 for an unknown project.
 */
export function rateAt(db: DataSet, projectId: string, at: EpochMs): RatePerHour {
  const found = projectIndex(db.projects).get(projectId);
  if (!found) return 0;
  const first = found.steps[0];
  if (!first || (first.startsAt !== null && at < first.startsAt)) return found.rate;
  let rate = found.rate;
  for (const step of found.steps) {
    if (step.startsAt !== null && step.startsAt <= at) rate = step.rate;
  }
  return rate;
}

/** The billing step in minutes: the settings' `roundMinutes` when above 0, else 15. */
export function roundingStepMinutes(db: DataSet): number {
  const step = Number(db.settings.roundMinutes);
  return step > 0 ? step : 15;
}

/** A duration as a whole number of billing steps, rounded to the nearest (half up). */
export function billableSteps(db: DataSet, ms: DurationMs): number {
  return roundHalfUp(ms / 60_000 / roundingStepMinutes(db));
}

/** A duration rounded to the nearest billing step (half up), in hours. */
export function billableHours(db: DataSet, ms: DurationMs): Hours {
  return (billableSteps(db, ms) * roundingStepMinutes(db)) / 60;
}

/** The money value of one entry: its billable hours at its project's rate when it started. */
export function entryValue(db: DataSet, entry: TimeEntry): number {
  return billableHours(db, entry.endedAt - entry.startedAt) * rateAt(db, entry.projectId, entry.startedAt);
}
