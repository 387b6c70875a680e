// The currency a project's amounts are shown in, and each client's unbilled value.
import { cachedEntryValue } from './entryValues';
import { unbilledEntries } from './unbilled';
import type { Amount, DataSet, RecordId, TimeEntry } from './types';

/** The symbol of a client, else the settings' currency. */
export function clientCurrency(db: DataSet, clientId: RecordId | null | undefined): string {
  const symbol = db.clients.find((c) => c.id === clientId)?.currency;
  return symbol ? symbol : db.settings.currency;
}

/** The currency of the project's client when not empty, else the settings' currency. */
export function projectCurrency(db: DataSet, projectId: RecordId): string {
  return clientCurrency(db, db.projects.find((p) => p.id === projectId)?.clientId);
}

// One pass over the entries serves every client of a table; kept per entries array.
const byClientCache = new WeakMap<readonly TimeEntry[], { db: DataSet; totals: Map<RecordId, Amount> }>();

/** The unrounded value of each client's billable, uninvoiced entries at their rates when they started. */
export function unbilledByClient(db: DataSet): Map<RecordId, Amount> {
  const cached = byClientCache.get(db.entries);
  if (cached && cached.db.projects === db.projects && cached.db.settings === db.settings) return cached.totals;
  const clientOf = new Map(db.projects.map((p) => [p.id, p.clientId] as const));
  const totals = new Map<RecordId, Amount>();
  for (const entry of unbilledEntries(db)) {
    const clientId = clientOf.get(entry.projectId);
    if (clientId === undefined) continue;
    totals.set(clientId, (totals.get(clientId) ?? 0) + cachedEntryValue(db, entry));
  }
  if (Object.isFrozen(db.entries)) byClientCache.set(db.entries, { db, totals });
  return totals;
}

/** The unrounded value of the client's billable, uninvoiced entries at their rates when they started. */
export function clientUnbilledAmount(db: DataSet, clientId: RecordId): Amount {
  return unbilledByClient(db).get(clientId) ?? 0;
}
