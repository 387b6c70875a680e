// Turning parsed time-entry rows into records. Re-importing a file adds nothing: an entry is
// known by its project, start, end and note, and a file may hold the same entry several times
// (two people's identical stand-ups, rows without start times).
import { localMoment, nineAm, type ParsedEntryRow } from './csvEntries';
import { parseDateParts } from './dateParts';
import { toDayString } from './days';
import { roundProduct } from './decimal';
import { newId } from './ids';
import { readOnlySnapshot } from './snapshot';
import type { Client, DataSet, EpochMs, Project, RecordId, TimeEntry } from './types';

export const importedClientName = 'Imported client';

const hourMs = 3_600_000;
// A row whose date does not read starts this long after the moment of the import.
const defaultOffsetMs = 9 * hourMs;

/** A row as `importEntries` takes it: without a start it begins at 09:00 of its date. */
export type ImportableEntryRow = Omit<ParsedEntryRow, 'startedAt'> & { startedAt?: EpochMs };

function entryKey(projectId: RecordId, startedAt: EpochMs, endedAt: EpochMs, note: string | undefined): string {
  return JSON.stringify([projectId, startedAt, endedAt, note ?? '']);
}

function projectKey(clientId: RecordId, name: string): string {
  return JSON.stringify([clientId, name.toLowerCase()]);
}

function rowStart(row: ImportableEntryRow, now: EpochMs): EpochMs {
  if (typeof row.startedAt === 'number' && Number.isFinite(row.startedAt)) return row.startedAt;
  const date = parseDateParts(row.date, 'DMY');
  return date ? localMoment(date, nineAm) : now + defaultOffsetMs;
}

/**
 * Adds the rows to `db` (the copy inside a change) as entries, creating each client and project
 * that is not there yet (clients matched by name, projects by client and name, both ignoring
 * case; of two such records the later one is used). Identical rows are all imported, but the
 * data set's entries with the same key count against them: the n-th identical row is added
 * only when fewer than n such entries exist, so the same rows imported again add nothing.
 * Returns the number of entries added.
 */
export function importEntries(db: DataSet, rows: readonly ImportableEntryRow[], now: EpochMs = Date.now()): number {
  // Read through snapshots: walking the collections as drafts would copy every record.
  const clients = new Map<string, Client>();
  for (const c of readOnlySnapshot(db.clients)) clients.set(c.name.toLowerCase(), c);
  const projects = new Map<string, Project>();
  for (const p of readOnlySnapshot(db.projects)) projects.set(projectKey(p.clientId, p.name), p);
  const known = new Map<string, number>();
  for (const e of readOnlySnapshot(db.entries)) {
    const key = entryKey(e.projectId, e.startedAt, e.endedAt, e.note);
    known.set(key, (known.get(key) ?? 0) + 1);
  }
  const seen = new Map<string, number>();

  const today = toDayString(now);
  let added = 0;
  for (const row of rows) {
    const clientName = row.client || importedClientName;
    let client = clients.get(clientName.toLowerCase());
    if (!client) {
      client = { id: newId(db.clients), name: clientName, email: '', address: '', defaultRate: 0 };
      db.clients.push(client);
      clients.set(clientName.toLowerCase(), client);
    }
    const pKey = projectKey(client.id, row.project);
    let project = projects.get(pKey);
    if (!project) {
      project = {
        id: newId(db.projects),
        clientId: client.id,
        name: row.project,
        rate: 0,
        archived: false,
        rateHistory: [{ from: today, rate: 0 }],
      };
      db.projects.push(project);
      projects.set(pKey, project);
    }

    const startedAt = rowStart(row, now);
    const endedAt = startedAt + roundProduct(row.hours, hourMs, 0);
    const key = entryKey(project.id, startedAt, endedAt, row.note);
    const occurrence = (seen.get(key) ?? 0) + 1;
    seen.set(key, occurrence);
    if (occurrence <= (known.get(key) ?? 0)) continue;

    const tags = row.person ? [...row.tags, `person:${row.person}`] : [...row.tags];
    const entry: TimeEntry = {
      id: newId(db.entries),
      projectId: project.id,
      taskId: null,
      startedAt,
      endedAt,
      note: row.note,
      ...(tags.length > 0 ? { tags } : {}),
      billable: row.billable,
      invoicedId: null,
    };
    db.entries.push(entry);
    added++;
  }
  return added;
}
