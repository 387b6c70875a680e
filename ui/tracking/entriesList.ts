// The entries list: its order, its search, and picking entries for the next invoice.
import { isInvoiced, isSelectableEntry } from '../model/entryLock';
import type { DataSet, EpochMs, Project, RecordId, TimeEntry } from '../model/types';
import { entriesNewestFirst } from './entriesOrder';
import { isFrozenValue } from '../model/frozen';

const fieldSeparator = '\u0000';

function searchText(entry: TimeEntry, projectNames: ReadonlyMap<RecordId, string>): string {
  const tags = Array.isArray(entry.tags) ? entry.tags.join(' ') : '';
  // The separator cannot be typed into the search field, so no match spans two fields.
  return [String(entry.note ?? ''), projectNames.get(entry.projectId) ?? '', tags].join(fieldSeparator).toLowerCase();
}

interface SearchIndex {
  projects: readonly Project[];
  sorted: readonly TimeEntry[];
  /** The lower-cased searchable text of each entry of `sorted`, at the same position. */
  texts: string[];
  /** The last search, so typing one more letter only narrows the previous result. */
  last: { needle: string; positions: number[] } | null;
}

// A keystroke must cost well under a frame with tens of thousands of entries, so the texts
// are built once per (frozen) entries and projects arrays, and each entry's text is reused
// across arrays while the projects stay the same.
const indexes = new WeakMap<readonly TimeEntry[], SearchIndex>();
const textsByProjects = new WeakMap<readonly Project[], { names: Map<RecordId, string>; texts: WeakMap<TimeEntry, string> }>();

function textsFor(projects: readonly Project[]): { names: Map<RecordId, string>; texts: WeakMap<TimeEntry, string> } {
  let found = textsByProjects.get(projects);
  if (!found) {
    found = { names: new Map(projects.map((p) => [p.id, String(p.name ?? '')] as const)), texts: new WeakMap() };
    if (isFrozenValue(projects)) textsByProjects.set(projects, found);
  }
  return found;
}

function searchIndex(entries: readonly TimeEntry[], projects: readonly Project[]): SearchIndex {
  const cached = indexes.get(entries);
  if (cached && cached.projects === projects) return cached;
  const { names, texts } = textsFor(projects);
  const sorted = entriesNewestFirst(entries);
  const index: SearchIndex = {
    projects,
    sorted,
    texts: sorted.map((entry) => {
      let text = texts.get(entry);
      if (text === undefined) {
        text = searchText(entry, names);
        texts.set(entry, text);
      }
      return text;
    }),
    last: null,
  };
  if (isFrozenValue(entries) && isFrozenValue(projects)) indexes.set(entries, index);
  return index;
}

/**
 * The list the entries view shows: newest first, narrowed to entries whose note, project name
 * or blank-joined tags contain the search text, ignoring case.
 */
export function shownEntries(db: DataSet, search: string): readonly TimeEntry[] {
  if (search === '') return entriesNewestFirst(db.entries);
  const needle = search.toLowerCase();
  const index = searchIndex(db.entries, db.projects);
  const { texts, last } = index;
  const positions: number[] = [];
  if (last && needle.startsWith(last.needle)) {
    for (const position of last.positions) if (texts[position]!.includes(needle)) positions.push(position);
  } else {
    for (let position = 0; position < texts.length; position++) if (texts[position]!.includes(needle)) positions.push(position);
  }
  index.last = { needle, positions };
  return positions.map((position) => index.sorted[position]!);
}

/**
 * The list's order, then its search texts, built ahead of need: two pieces of idle work, so
 * neither holds the page for both.
 */
export function shownEntriesPreparation(db: DataSet): readonly (() => void)[] {
  return [() => void entriesNewestFirst(db.entries), () => void searchIndex(db.entries, db.projects)];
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
