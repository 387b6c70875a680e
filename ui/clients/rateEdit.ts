// Changing a project's hourly rate keeps a history, so work recorded before the change keeps
// the rate it was done at.
import { toDayString } from '../model/days';
import type { DataSet, EpochMs, RatePerHour, RecordId } from '../model/types';

/**
 * Sets the project's rate from today on, in `db` (the copy inside a change). The first step
 * is back-dated to the oldest entry so earlier work keeps the old rate. When every rate the
 * project has had is 0 (made by the entries import or from a client without a default rate),
 * no recorded hour was ever priced, so the new rate covers the earlier time as well instead of
 * leaving those hours worth nothing.
 */
export function applyRateEdit(db: DataSet, projectId: RecordId, newRate: RatePerHour, now: EpochMs): void {
  const project = db.projects.find((p) => p.id === projectId);
  if (!project) return;
  const today = toDayString(now);
  const history = project.rateHistory ?? [];
  let oldest: EpochMs | null = null;
  for (const entry of db.entries) {
    if (entry.projectId === projectId && (oldest === null || entry.startedAt < oldest)) oldest = entry.startedAt;
  }
  const earliestDay = oldest === null ? today : toDayString(oldest);

  if (Number(project.rate) === 0 && history.every((step) => Number(step.rate) === 0)) {
    project.rateHistory = [{ from: earliestDay < today ? earliestDay : today, rate: newRate }];
    project.rate = newRate;
    return;
  }

  const first = history[0];
  const steps = [...history];
  if (!first || (first.from !== '' && String(first.from) > earliestDay)) {
    steps.unshift({ from: earliestDay, rate: project.rate });
  }
  if (project.rate !== newRate) steps.push({ from: today, rate: newRate });
  project.rateHistory = steps;
  project.rate = newRate;
}

/** The tooltip of the "(n rates)" note: the steps in stored order. */
export function rateHistoryTitle(history: readonly { from: string; rate: number }[]): string {
  return history.map((step) => `${step.from}: ${step.rate}`).join(', ');
}
