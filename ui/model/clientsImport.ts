// Turning a clients-and-projects list into records. Names match ignoring case, so importing
// the same file again creates nothing, and a rate or budget already set is never overwritten.
import type { ClientsProjectsRow } from './csvClients';
import { toDayString } from './days';
import { importedClientName } from './entriesImport';
import { newId } from './ids';
import { readOnlySnapshot } from './snapshot';
import type { Client, DataSet, EpochMs, Project, RatePerHour } from './types';

/** Numbers of records created. */
export interface ImportCounts {
  clients: number;
  projects: number;
  tasks: number;
}

export interface ClientsProjectsPreview {
  rows: number;
  newClients: number;
  newProjects: number;
  /** Every task name of the rows, repeats and existing tasks included. */
  tasks: number;
}

function sameName(a: string, b: string): boolean {
  return a.toLowerCase() === b.toLowerCase();
}

function clientNameOf(row: ClientsProjectsRow): string {
  return row.client || importedClientName;
}

/** Where the first client of that name is, ignoring case; -1 when there is none. */
function clientIndex(clients: readonly Client[], name: string): number {
  return clients.findIndex((c) => sameName(c.name, name));
}

/** Where the client's first project of that name is, ignoring case; -1 when there is none. */
function projectIndex(projects: readonly Project[], clientId: string, name: string): number {
  return projects.findIndex((p) => p.clientId === clientId && sameName(p.name, name));
}

/**
 * Gives a project without a rate the file's rate. A history whose every step is 0 never priced
 * an hour; its steps take the rate too, or every hour from their day on would stay worth 0
 * while the project shows the rate.
 */
function setFirstRate(project: Project, rate: RatePerHour): void {
  project.rate = rate;
  const history = project.rateHistory;
  if (Array.isArray(history) && history.length > 0 && history.every((step) => Number(step.rate) === 0)) {
    project.rateHistory = history.map((step) => ({ ...step, rate }));
  }
}

/**
 * Adds the rows' clients, projects and tasks that `db` (the copy inside a change) lacks; fills
 * a missing currency, a rate that is not above 0 and an absent budget from the file.
 */
export function importClientsProjects(db: DataSet, rows: readonly ClientsProjectsRow[], now: EpochMs = Date.now()): ImportCounts {
  const counts: ImportCounts = { clients: 0, projects: 0, tasks: 0 };
  const today = toDayString(now);
  // Lookups read snapshots: searching the collections as drafts would copy every record passed.
  const taskKey = (projectId: string, name: string) => JSON.stringify([projectId, name.toLowerCase()]);
  const tasks = new Set(readOnlySnapshot(db.tasks).map((t) => taskKey(t.projectId, t.name)));
  for (const row of rows) {
    const name = clientNameOf(row);
    const clientAt = clientIndex(readOnlySnapshot(db.clients), name);
    let client: Client;
    if (clientAt >= 0) {
      client = db.clients[clientAt]!;
      if (row.currency && !client.currency) client.currency = row.currency;
    } else {
      client = { id: newId(db.clients), name, email: '', address: '', defaultRate: 0, ...(row.currency ? { currency: row.currency } : {}) };
      db.clients.push(client);
      counts.clients++;
    }
    const clientId = client.id;
    const projectAt = projectIndex(readOnlySnapshot(db.projects), clientId, row.project);
    let project: Project;
    if (projectAt >= 0) {
      project = db.projects[projectAt]!;
    } else {
      project = {
        id: newId(db.projects),
        clientId,
        name: row.project,
        rate: 0,
        archived: false,
        rateHistory: [{ from: today, rate: row.rate ?? 0 }],
      };
      db.projects.push(project);
      counts.projects++;
    }
    if (row.rate !== undefined && !(project.rate > 0)) setFirstRate(project, row.rate);
    if (row.budgetHours !== undefined && !('budgetHours' in project)) project.budgetHours = row.budgetHours;
    for (const taskName of row.tasks) {
      const key = taskKey(project.id, taskName);
      if (tasks.has(key)) continue;
      tasks.add(key);
      db.tasks.push({ id: newId(db.tasks), projectId: project.id, name: taskName, archived: false });
      counts.tasks++;
    }
  }
  return counts;
}

/** What importing the rows into `db` would create, for the preview. */
export function previewClientsProjects(db: DataSet, rows: readonly ClientsProjectsRow[]): ClientsProjectsPreview {
  const newClients = new Set<string>();
  const newProjects = new Set<string>();
  let tasks = 0;
  for (const row of rows) {
    const name = clientNameOf(row);
    const at = clientIndex(db.clients, name);
    const client = at >= 0 ? db.clients[at] : undefined;
    if (!client) newClients.add(name.toLowerCase());
    if (!client || projectIndex(db.projects, client.id, row.project) < 0) {
      newProjects.add(JSON.stringify([name.toLowerCase(), row.project.toLowerCase()]));
    }
    tasks += row.tasks.length;
  }
  return { rows: rows.length, newClients: newClients.size, newProjects: newProjects.size, tasks };
}
