// The currency a project's amounts are shown in, and a client's unbilled value.
import { entryValue } from './rates';
import { unbilledEntriesOfClient } from './unbilled';
import type { Amount, DataSet, RecordId } from './types';

/** The symbol of a client, else the settings' currency. */
export function clientCurrency(db: DataSet, clientId: RecordId | null | undefined): string {
  const symbol = db.clients.find((c) => c.id === clientId)?.currency;
  return symbol ? symbol : db.settings.currency;
}

/** The currency of the project's client when not empty, else the settings' currency. */
export function projectCurrency(db: DataSet, projectId: RecordId): string {
  return clientCurrency(db, db.projects.find((p) => p.id === projectId)?.clientId);
}

/** The unrounded value of the client's billable, uninvoiced entries at their rates when they started. */
export function clientUnbilledAmount(db: DataSet, clientId: RecordId): Amount {
  return unbilledEntriesOfClient(db, clientId).reduce((sum, entry) => sum + entryValue(db, entry), 0);
}
