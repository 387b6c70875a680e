// The entries list: its order, its search, and picking entries for the next invoice.
import { isInvoiced, isSelectableEntry } from '../model/entryLock';
import type { DataSet, EpochMs, Project, RecordId, TimeEntry } from '../model/types';

// Sorting tens of thousands of entries on every keystroke of the search would cost more than a
// frame, so the sorted list is kept per (frozen) entries array.
const sortedByArray = new WeakMap<readonly TimeEntry[], readonly TimeEntry[]>();

/** All entries, newest start first; equal starts keep their stored order. */
export function entriesNewestFirst(entries: readonly TimeEntry[]): readonly TimeEntry[] {
  const cached = Object.isFrozen(entries) ? sortedByArray.get(entries) : undefined;
  if (cached) return cached;
  const sorted = entries
    .map((entry, index) => ({ entry, index }))
    .sort((a, b) => b.entry.startedAt - a.entry.startedAt || a.index - b.index)
    .map((item) => item.entry);
  if (Object.isFrozen(entries)) sortedByArray.set(entries, sorted);
  return sorted;
}

const fieldSeparator = '\u0000';

function searchText(entry: TimeEntry, projectNames: ReadonlyMap<RecordId, string>): string {
  const tags = Array.isArray(entry.tags) ? entry.tags.join(' ') : '';
  // The separator cannot be typed into the search field, so no match spans two fields.
  return [String(entry.note ?? ''), projectNames.get(entry.projectId) ?? '', tags].join(fieldSeparator).toLowerCase();
}

// The lower-cased text of each entry, per entries array and projects array.
const textsByArrays = new WeakMap<readonly TimeEntry[], { projects: readonly Project[]; texts: Map<TimeEntry, string> }>();

function textsFor(entries: readonly TimeEntry[], projects: readonly Project[]): Map<TimeEntry, string> {
  const cached = textsByArrays.get(entries);
  if (cached && cached.projects === projects) return cached.texts;
  const names = new Map(projects.map((p) => [p.id, String(p.name ?? '')] as const));
  const texts = new Map<TimeEntry, string>();
  for (const entry of entries) texts.set(entry, searchText(entry, names));
  if (Object.isFrozen(entries) && Object.isFrozen(projects)) textsByArrays.set(entries, { projects, texts });
  return texts;
}

/**
 * The list the entries view shows: newest first, narrowed to entries whose note, project name
 * or blank-joined tags contain the search text, ignoring case.
 */
export function shownEntries(db: DataSet, search: string): readonly TimeEntry[] {
  const sorted = entriesNewestFirst(db.entries);
  if (search === '') return sorted;
  const needle = search.toLowerCase();
  const texts = textsFor(db.entries, db.projects);
  return sorted.filter((entry) => (texts.get(entry) ?? '').includes(needle));
}

export interface SelectionInput {
  selected: ReadonlySet<RecordId>;
  shown: readonly TimeEntry[];
  entries: readonly TimeEntry[];
  settings: DataSet['settings'];
  now: EpochMs;
  anchor: number;
}

/**
 * The selection after toggling an entry, and the new anchor; null when nothing changes. Shift
 * with an anchor and a position adds every selectable entry of the range and removes nothing;
 * otherwise the entry is flipped and its position becomes the anchor. An entry already
 * selected can always be taken out.
 */
export function toggledSelection(
  input: SelectionInput,
  id: RecordId,
  position?: number,
  shift = false,
): { selected: Set<RecordId>; anchor: number } | null {
  const entry = input.entries.find((e) => e.id === id);
  if (!entry) return null;
  const selectable = (e: TimeEntry) => !isInvoiced(e) && isSelectableEntry(e, input.settings, input.now);
  if (!input.selected.has(id) && !selectable(entry)) return null;
  const next = new Set(input.selected);
  if (shift && input.anchor >= 0 && position !== undefined) {
    const from = Math.min(input.anchor, position);
    const to = Math.max(input.anchor, position);
    for (const row of input.shown.slice(from, to + 1)) {
      if (selectable(row)) next.add(row.id);
    }
    return { selected: next, anchor: input.anchor };
  }
  if (next.has(id)) next.delete(id);
  else next.add(id);
  return { selected: next, anchor: position ?? input.anchor };
}

/** How many selected ids name an existing, uninvoiced, billable entry (age does not count here). */
export function selectedCount(selected: ReadonlySet<RecordId>, entries: readonly TimeEntry[]): number {
  if (selected.size === 0) return 0;
  return entries.filter((e) => selected.has(e.id) && !isInvoiced(e) && e.billable === true).length;
}
