// The recent-work chips: quick restarts of what was worked on lately.
import type { EpochMs, TimeEntry } from '../model/types';
import { isFrozenValue } from '../model/frozen';

const windowMs = 2_592_000_000; // 30 days
const maxChips = 3;

/**
 * At most three distinct (project, task, note) combinations, newest first, from entries that
 * have a note and started within 30 days of `now`. Only those entries are put in order: Today
 * draws the chips at start, before the whole set's order is worth its time.
 */
export function recentWork(entries: readonly TimeEntry[], now: EpochMs): TimeEntry[] {
  const kept: TimeEntry[] = [];
  const keys = new Set<string>();
  const cutoff = now - windowMs;
  const recent: TimeEntry[] = [];
  for (const entry of entries) if (entry.startedAt >= cutoff && entry.note) recent.push(entry);
  // Newest first; the sort is stable, so equal starts keep their stored order.
  recent.sort((a, b) => b.startedAt - a.startedAt);
  for (const entry of recent) {
    const key = `${entry.projectId}|${entry.taskId ?? ''}|${entry.note}`;
    if (keys.has(key)) continue;
    keys.add(key);
    kept.push(entry);
    if (kept.length === maxChips) break;
  }
  return kept;
}

// Every draw of the start row and the manual-entry card asks for one project's notes; a
// (frozen) entries array keeps each project's answer until the entries change. A project is
// worked out only when asked for: the first draw of Today needs one.
const notesByEntries = new WeakMap<readonly TimeEntry[], Map<string, readonly string[]>>();

/** The last 8 distinct notes of a project's entries, first occurrence deciding the order. */
export function noteSuggestions(entries: readonly TimeEntry[], projectId: string): readonly string[] {
  const byProject = notesByEntries.get(entries) ?? new Map<string, readonly string[]>();
  const known = byProject.get(projectId);
  if (known) return known;
  const found = new Set<string>();
  for (const entry of entries) if (entry.projectId === projectId && entry.note) found.add(String(entry.note));
  const notes = [...found].slice(-8);
  byProject.set(projectId, notes);
  if (isFrozenValue(entries)) notesByEntries.set(entries, byProject);
  return notes;
}
