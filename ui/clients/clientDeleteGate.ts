// A client can only be deleted once nothing billable or billed hangs off it.
import type { Client, DataSet, RecordId } from '../model/types';
import { isFrozenValue } from '../model/frozen';

export interface ClientDependents {
  /** Uninvoiced entries (billable or not) plus uninvoiced expenses. */
  unbilled: number;
  /** Invoices that are not void. */
  invoices: number;
  estimates: number;
  retainers: number;
}

function uninvoiced(record: { invoicedId?: string | null }): boolean {
  return !record.invoicedId;
}

const none: ClientDependents = { unbilled: 0, invoices: 0, estimates: 0, retainers: 0 };

// One pass over the data set serves every row of the clients table; kept per data set.
const cache = new WeakMap<DataSet, Map<RecordId, ClientDependents>>();

function allDependents(db: DataSet): Map<RecordId, ClientDependents> {
  const cached = cache.get(db);
  if (cached) return cached;
  const counts = new Map<RecordId, ClientDependents>();
  const of = (clientId: RecordId | null | undefined): ClientDependents | null => {
    if (clientId === null || clientId === undefined) return null;
    let found = counts.get(clientId);
    if (!found) {
      found = { ...none };
      counts.set(clientId, found);
    }
    return found;
  };
  const clientOf = new Map(db.projects.map((p) => [p.id, p.clientId] as const));
  for (const entry of db.entries) {
    const counted = uninvoiced(entry) ? of(clientOf.get(entry.projectId)) : null;
    if (counted) counted.unbilled++;
  }
  for (const expense of db.expenses) {
    const counted = uninvoiced(expense) ? of(expense.clientId) : null;
    if (counted) counted.unbilled++;
  }
  for (const invoice of db.invoices) {
    const counted = invoice.status !== 'void' ? of(invoice.clientId) : null;
    if (counted) counted.invoices++;
  }
  for (const estimate of db.estimates) {
    const counted = of(estimate.clientId);
    if (counted) counted.estimates++;
  }
  for (const retainer of db.recurring) {
    const counted = of(retainer.clientId);
    if (counted) counted.retainers++;
  }
  if (isFrozenValue(db)) cache.set(db, counts);
  return counts;
}

export function clientDependents(db: DataSet, clientId: RecordId): ClientDependents {
  return allDependents(db).get(clientId) ?? none;
}

export function isClientDeletable(dependents: ClientDependents): boolean {
  return dependents.unbilled + dependents.invoices + dependents.estimates + dependents.retainers === 0;
}

export function blockedDeleteTitle(d: ClientDependents): string {
  return `${d.unbilled} unbilled items, ${d.invoices} invoices, ${d.estimates} estimates, ${d.retainers} retainers — resolve them first`;
}

function counted(count: number, noun: string): string {
  return `${count} ${noun}${count === 1 ? '' : 's'}`;
}

export function blockedDeleteToast(client: Pick<Client, 'name'>, d: ClientDependents): string {
  return (
    `"${client.name}" still has ${counted(d.unbilled, 'unbilled item')}, ${counted(d.invoices, 'invoice')}, ` +
    `${counted(d.estimates, 'estimate')} and ${counted(d.retainers, 'retainer')}. Delete or void them first.`
  );
}

export const deleteClientMessage = 'Delete client + its projects, entries and expenses';

/**
 * Removes the client with its projects, their entries and tasks, and the client's expenses,
 * from `db` (the copy inside a change). Void invoices stay. A saved timer on one of those
 * projects goes too, so it can never log time to a project that no longer exists.
 */
export function removeClient(db: DataSet, clientId: RecordId): void {
  const projectIds = new Set(db.projects.filter((p) => p.clientId === clientId).map((p) => p.id));
  db.clients = db.clients.filter((c) => c.id !== clientId);
  db.projects = db.projects.filter((p) => p.clientId !== clientId);
  db.entries = db.entries.filter((e) => !projectIds.has(e.projectId));
  db.tasks = db.tasks.filter((t) => !projectIds.has(t.projectId));
  db.expenses = db.expenses.filter((x) => x.clientId !== clientId);
  const timer = db.settings.runningTimer;
  if (timer && projectIds.has(timer.projectId)) Reflect.deleteProperty(db.settings, 'runningTimer');
}

/** Whether the timer runs on one of the client's projects. */
export function timerRunsForClient(
  db: DataSet,
  clientId: RecordId,
  running: { projectId: RecordId } | null | undefined,
): boolean {
  if (!running) return false;
  return db.projects.some((p) => p.id === running.projectId && p.clientId === clientId);
}
