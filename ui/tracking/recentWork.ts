// The recent-work chips: quick restarts of what was worked on lately.
import type { EpochMs, TimeEntry } from '../model/types';
import { entriesNewestFirst } from './entriesOrder';
import { isFrozenValue } from '../model/frozen';

const windowMs = 2_592_000_000; // 30 days
const maxChips = 3;

/**
 * At most three distinct (project, task, note) combinations, newest first, from entries that
 * have a note and started within 30 days of `now`. The walk stops at the first older entry.
 */
export function recentWork(entries: readonly TimeEntry[], now: EpochMs): TimeEntry[] {
  const kept: TimeEntry[] = [];
  const keys = new Set<string>();
  for (const entry of entriesNewestFirst(entries)) {
    if (entry.startedAt < now - windowMs) break;
    if (!entry.note) continue;
    const key = `${entry.projectId}|${entry.taskId ?? ''}|${entry.note}`;
    if (keys.has(key)) continue;
    keys.add(key);
    kept.push(entry);
    if (kept.length === maxChips) break;
  }
  return kept;
}

// Every draw of the start row and the manual-entry card asks for one project's notes; one pass
// over a (frozen) entries array answers for every project until the entries change.
const notesByEntries = new WeakMap<readonly TimeEntry[], Map<string, readonly string[]>>();

/** The last 8 distinct notes of a project's entries, first occurrence deciding the order. */
export function noteSuggestions(entries: readonly TimeEntry[], projectId: string): readonly string[] {
  let byProject = notesByEntries.get(entries);
  if (!byProject) {
    const notes = new Map<string, Set<string>>();
    for (const entry of entries) {
      if (!entry.note) continue;
      let found = notes.get(entry.projectId);
      if (!found) {
        found = new Set();
        notes.set(entry.projectId, found);
      }
      found.add(String(entry.note));
    }
    byProject = new Map([...notes].map(([id, found]) => [id, [...found].slice(-8)] as const));
    if (isFrozenValue(entries)) notesByEntries.set(entries, byProject);
  }
  return byProject.get(projectId) ?? [];
}
