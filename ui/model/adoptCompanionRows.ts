// The command-line companion's rows that a reply brings and the page has not seen yet.
// Contract: page thread only.
import { getDataSet, mutateDataSet } from './store';
import type { DataSet } from './types';

function ids(records: readonly { id: string }[]): Set<string> {
  return new Set(records.map((r) => r.id));
}

/**
 * The native side keeps the capture server's new rows through saves until a save names a
 * reply that held them (see loadGeneration.ts), so a reply whose set is not taken must still
 * bring them in before the store takes its generation, or the next save would delete them: entries that were not in the set when it was requested (`requested`) and are
 * not in it now (a row the page deleted meanwhile was in the requested set, so it stays
 * deleted), with the projects and clients they need that the set lacks. They go in through
 * one change, which saves them. Returns whether there were any.
 */
export function adoptCompanionRows(requested: DataSet, reply: Pick<DataSet, 'clients' | 'projects' | 'entries'>): boolean {
  // Most replies bring none: the set's ids are only gathered for a reply that has entries.
  if (reply.entries.length === 0) return false;
  const current = getDataSet();
  const known = ids(requested.entries);
  const present = ids(current.entries);
  const entries = reply.entries.filter((e) => !known.has(e.id) && !present.has(e.id));
  if (entries.length === 0) return false;
  const projectIds = ids(current.projects);
  const wantedProjects = new Set(entries.map((e) => e.projectId));
  const projects = reply.projects.filter((p) => wantedProjects.has(p.id) && !projectIds.has(p.id));
  const clientIds = ids(current.clients);
  const wantedClients = new Set(projects.map((p) => p.clientId));
  const clients = reply.clients.filter((c) => wantedClients.has(c.id) && !clientIds.has(c.id));
  mutateDataSet((db) => {
    db.clients.push(...clients);
    db.projects.push(...projects);
    db.entries.push(...entries);
  });
  return true;
}
