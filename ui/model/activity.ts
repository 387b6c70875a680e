import { current, isDraft } from 'immer';
import { newId } from './ids';
import type { ActivityItem, ActivityKind, DataSet, EpochMs } from './types';

export const activityLimit = 500;

/** The list with the item appended, keeping only the last `limit` items; the list is not changed. */
export function appendCapped<T>(list: readonly T[] | null | undefined, item: T, limit = activityLimit): T[] {
  const next = [...(list ?? []), item];
  return next.length > limit ? next.slice(next.length - limit) : next;
}

/**
 * Appends an activity line to `db`, the copy inside a change, so the line is saved (and undone)
 * with the change it records. Returns the new item.
 */
export function logActivity(db: DataSet, kind: ActivityKind, detail: string, at: EpochMs = Date.now()): ActivityItem {
  // Inside a change the log is a draft: copying its current state avoids a draft per item.
  const log = isDraft(db.activity) ? current(db.activity) : db.activity;
  const item: ActivityItem = { id: newId(log), ts: at, kind, detail };
  db.activity = appendCapped(Array.isArray(log) ? log : [], item);
  return item;
}

/** The last `count` items, newest first. */
export function recentActivity(list: readonly ActivityItem[] | null | undefined, count = 20): ActivityItem[] {
  // slice(-0) would be the whole list.
  if (!(count > 0)) return [];
  return (list ?? []).slice(-count).reverse();
}

/** Empties the activity log of `db`, the copy inside a change. */
export function clearActivity(db: DataSet): void {
  db.activity = [];
}
