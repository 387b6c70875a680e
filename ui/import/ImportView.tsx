import { useEffect, useState } from 'react';
import { logActivity } from '../model/activity';
import { importClientsProjects, type ImportCounts } from '../model/clientsImport';
import { parseClientsProjectsCsv, type ClientsProjectsParse } from '../model/csvClients';
import { parseEntriesCsv, type DateOrderChoice, type EntriesCsvParse } from '../model/csvEntries';
import { importEntries } from '../model/entriesImport';
import type { Persona } from '../model/personas';
import type { mutateDataSet } from '../model/store';
import { showToast } from '../model/toast';
import type { DataSet } from '../model/types';
import { TabBar } from '../shell/TabBar';
import { ClientsImportTab } from './ClientsImportTab';
import { EntriesImportTab } from './EntriesImportTab';
import {
  clientsActivity,
  clientsImportedToast,
  createdAnything,
  entriesActivity,
  entriesImportedToast,
} from './importMessages';

export interface ImportViewProps {
  db: DataSet;
  mutate: typeof mutateDataSet;
  go: (view: string) => void;
  persona: Persona;
  /** The parse of a file dropped on the window, until the view has taken it over. */
  initial: EntriesCsvParse | null;
  onConsumed: () => void;
}

type Tab = 'entries' | 'clients';

interface EntriesPreview {
  parse: EntriesCsvParse;
  /** The text of a file chosen here, re-read when the date order changes; null for a drop. */
  text: string | null;
}

/** Both CSV imports: a dry-run preview first, records only on the import button. */
export function ImportView({ db, mutate, go, persona, initial, onConsumed }: ImportViewProps) {
  const [tab, setTab] = useState<Tab>('entries');
  const [order, setOrder] = useState<DateOrderChoice>('auto');
  const [entries, setEntries] = useState<EntriesPreview | null>(null);
  const [clients, setClients] = useState<ClientsProjectsParse | null>(null);
  const roundMinutes = Number(db.settings.roundMinutes) || 0;
  const noun = persona.projectNoun.toLowerCase();

  useEffect(() => {
    if (!initial) return;
    setTab('entries');
    setEntries({ parse: initial, text: null });
    onConsumed();
  }, [initial, onConsumed]);

  const parseEntries = (text: string, dateOrder: DateOrderChoice) =>
    setEntries({ parse: parseEntriesCsv(text, { roundMinutes, dateOrder }), text });

  const changeOrder = (next: DateOrderChoice) => {
    setOrder(next);
    if (entries && entries.text !== null) parseEntries(entries.text, next);
  };

  const importParsedEntries = () => {
    if (!entries) return;
    const { rows, source } = entries.parse;
    let added = 0;
    mutate((draft) => {
      added = importEntries(draft, rows);
      if (added > 0) logActivity(draft, 'import', entriesActivity(added, source));
    });
    setEntries(null);
    showToast(entriesImportedToast(added));
    go('entries');
  };

  const importParsedClients = () => {
    if (!clients) return;
    let counts: ImportCounts = { clients: 0, projects: 0, tasks: 0 };
    mutate((draft) => {
      counts = importClientsProjects(draft, clients.rows);
      if (createdAnything(counts)) logActivity(draft, 'import', clientsActivity(counts, noun));
    });
    setClients(null);
    showToast(clientsImportedToast(counts, noun));
    go('clients');
  };

  const tabs: [Tab, string][] = [
    ['entries', 'Time entries'],
    ['clients', `Clients & ${persona.projectNounPlural}`],
  ];
  return (
    <div>
      <h1>Import</h1>
      <TabBar tabs={tabs} current={tab} onPick={setTab} />
      {tab === 'entries' ? (
        <EntriesImportTab
          preview={entries?.parse ?? null}
          order={order}
          onOrder={changeOrder}
          onFileText={(text) => parseEntries(text, order)}
          onImport={importParsedEntries}
        />
      ) : (
        <ClientsImportTab
          db={db}
          persona={persona}
          preview={clients}
          onFileText={(text) => setClients(parseClientsProjectsCsv(text))}
          onImport={importParsedClients}
        />
      )}
    </div>
  );
}
