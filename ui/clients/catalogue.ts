// Adding clients, projects and tasks from the catalogue's input rows.
import { logActivity } from '../model/activity';
import { toDayString } from '../model/days';
import { newId } from '../model/ids';
import type { Client, DataSet, EpochMs, RecordId } from '../model/types';

/** Adds a client with its activity line, in `db` (the copy inside a change). */
export function addClient(db: DataSet, name: string, now: EpochMs): void {
  const client: Client = { id: newId(db.clients), name, email: '', address: '', defaultRate: 0 };
  db.clients.push(client);
  logActivity(db, 'client', clientAddedText(name), now);
}

export function clientAddedText(name: string): string {
  return `Client "${name}" added`;
}

/** Adds a project at the client's default rate with its activity line; false when the client is gone. */
export function addProject(
  db: DataSet,
  name: string,
  clientId: RecordId,
  projectNoun: string,
  now: EpochMs,
): boolean {
  const client = db.clients.find((c) => c.id === clientId);
  if (!client) return false;
  const rate = Number(client.defaultRate ?? 0) || 0;
  db.projects.push({
    id: newId(db.projects),
    name,
    clientId,
    rate,
    archived: false,
    rateHistory: [{ from: toDayString(now), rate }],
  });
  logActivity(db, 'project', `${projectNoun} "${name}" added`, now);
  return true;
}

export function addTask(db: DataSet, projectId: RecordId, name: string): void {
  db.tasks.push({ id: newId(db.tasks), projectId, name, archived: false });
}
