// A fresh copy of the data set from `load_db` that never throws away work. Contract: page
// thread only; needs the native bridge.
import { invokeNative } from './bridge';
import { normalizeDataSet } from './normalize';
import { changeCount, getDataSet, mutateDataSet, replaceDataSet, scheduleSave } from './store';
import type { DataSet } from './types';

/**
 * `replaced`: the reply became the set, `set` (what the file held); `kept`: the set stayed;
 * `failed`: no usable reply.
 */
export type ReloadOutcome = { kind: 'replaced'; set: DataSet } | { kind: 'kept' } | { kind: 'failed' };

export interface ReloadRule {
  /** Whether the caller wants the reply in place of `current` (nothing changed meanwhile). */
  replaceWhen: (reloaded: DataSet, current: DataSet) => boolean;
  /** Whether a replacement schedules the delayed save. */
  save: boolean;
}

function ids(records: readonly { id: string }[]): Set<string> {
  return new Set(records.map((r) => r.id));
}

// The native side hands the capture server's new rows over with a `load_db` reply and then
// forgets them, so a reply that is not used must still bring them in, or the next save would
// delete them: entries that were not in the set when it was requested and are not in it now
// (a row the page deleted meanwhile was in the requested set, so it stays deleted), with the
// projects and clients they need that the set lacks.
function adoptNewEntries(requested: DataSet, reloaded: DataSet): boolean {
  const current = getDataSet();
  const known = ids(requested.entries);
  const present = ids(current.entries);
  const entries = reloaded.entries.filter((e) => !known.has(e.id) && !present.has(e.id));
  if (entries.length === 0) return false;
  const projectIds = ids(current.projects);
  const wantedProjects = new Set(entries.map((e) => e.projectId));
  const projects = reloaded.projects.filter((p) => wantedProjects.has(p.id) && !projectIds.has(p.id));
  const clientIds = ids(current.clients);
  const wantedClients = new Set(projects.map((p) => p.clientId));
  const clients = reloaded.clients.filter((c) => wantedClients.has(c.id) && !clientIds.has(c.id));
  mutateDataSet((db) => {
    db.clients.push(...clients);
    db.projects.push(...projects);
    db.entries.push(...entries);
  });
  return true;
}

/**
 * Loads the set through `load_db`. The reply replaces the set only when nothing changed while
 * it was on its way and `rule.replaceWhen` holds; otherwise the set stays, takes the capture
 * server's new entries from the reply with their projects and clients, and a change made meanwhile is
 * saved again (a save that went out after the request may have lacked the new entries).
 * A failed command or an unreadable reply changes nothing.
 */
export async function reloadUnlessChanged(rule: ReloadRule): Promise<ReloadOutcome> {
  const requestedAt = changeCount();
  const requested = getDataSet();
  let reloaded: DataSet;
  try {
    reloaded = normalizeDataSet(JSON.parse(await invokeNative('load_db')));
  } catch {
    return { kind: 'failed' };
  }
  const unchanged = changeCount() === requestedAt;
  if (unchanged && rule.replaceWhen(reloaded, getDataSet())) {
    replaceDataSet(reloaded, rule.save);
    return { kind: 'replaced', set: getDataSet() };
  }
  if (!adoptNewEntries(requested, reloaded) && !unchanged) scheduleSave();
  return { kind: 'kept' };
}
