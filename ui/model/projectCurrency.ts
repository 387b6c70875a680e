// The currency a project's amounts are shown in, and each client's unbilled value.
import { cachedEntryValue } from './entryValues';
import { unbilledEntries } from './unbilled';
import type { Amount, DataSet, Project, RecordId, TimeEntry } from './types';
import { isFrozenValue } from './frozen';

/** The symbol of a client, else the settings' currency. */
export function clientCurrency(db: DataSet, clientId: RecordId | null | undefined): string {
  const symbol = db.clients.find((c) => c.id === clientId)?.currency;
  return symbol ? symbol : db.settings.currency;
}

/** The currency of the project's client when not empty, else the settings' currency. */
export function projectCurrency(db: DataSet, projectId: RecordId): string {
  return clientCurrency(db, db.projects.find((p) => p.id === projectId)?.clientId);
}

const currenciesCache = new WeakMap<readonly Project[], { db: DataSet; currencies: Map<RecordId, string> }>();

/**
 * `projectCurrency` of every project, for lists that show many entries; kept per projects
 * array while the clients and the settings' currency stay the same.
 */
export function projectCurrencies(db: DataSet): ReadonlyMap<RecordId, string> {
  const cached = currenciesCache.get(db.projects);
  if (cached && cached.db.clients === db.clients && cached.db.settings.currency === db.settings.currency) {
    return cached.currencies;
  }
  const ofClient = new Map<RecordId, string>();
  for (const client of db.clients) if (!ofClient.has(client.id)) ofClient.set(client.id, clientCurrency(db, client.id));
  const currencies = new Map(
    db.projects.map((p) => [p.id, ofClient.get(p.clientId) ?? db.settings.currency] as const),
  );
  if (isFrozenValue(db.projects)) currenciesCache.set(db.projects, { db, currencies });
  return currencies;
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
  if (isFrozenValue(db.entries)) byClientCache.set(db.entries, { db, totals });
  return totals;
}

/** The unrounded value of the client's billable, uninvoiced entries at their rates when they started. */
export function clientUnbilledAmount(db: DataSet, clientId: RecordId): Amount {
  return unbilledByClient(db).get(clientId) ?? 0;
}
