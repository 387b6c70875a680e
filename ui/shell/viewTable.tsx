// The thirteen views the root routes between: where each sits in the sidebar, its title label
// and what it renders. Each view receives only the props its row passes on.
import type { ReactNode } from 'react';
import type { mutateDataSet } from '../model/store';
import type { DataSet, RunningTimer, TimeEntry } from '../model/types';
import type { Persona } from '../model/personas';
import type { SetContextMenu } from './ContextMenu';
import type { DeleteHandler } from './undo';
import { parseEntriesCsv, type EntriesCsvParse } from '../model/csvEntries';
import { ImportView } from '../import/ImportView';
import { EstimateBuilderView } from '../billing/EstimateBuilderView';
import { EstimatesView } from '../billing/EstimatesView';
import { InvoiceBuilderView } from '../billing/InvoiceBuilderView';
import { InvoicesView } from '../billing/InvoicesView';
import { ExpensesView } from '../billing/ExpensesView';
import { ClientsView } from '../clients/ClientsView';
import { ReportsView } from '../reports/ReportsView';
import { isEntryLocked } from '../model/entryLock';
import { shownEntries } from '../tracking/entriesList';
import { TimeEntriesView } from '../tracking/TimeEntriesView';
import { TodayView } from '../tracking/TodayView';
import { TimelineView } from '../tracking/timeline/TimelineView';
import { TimesheetView } from '../tracking/timesheet/TimesheetView';
import { SettingsView } from '../settings/SettingsView';

export type ViewId =
  | 'today'
  | 'timesheet'
  | 'timeline'
  | 'entries'
  | 'estimates'
  | 'invoices'
  | 'expenses'
  | 'reports'
  | 'clients'
  | 'import'
  | 'settings'
  | 'builder'
  | 'builder-est';

export type NavGroup = 'Tracking' | 'Money' | 'Data';
export const navGroups: readonly NavGroup[] = ['Tracking', 'Money', 'Data'];

/** Everything the root can hand to a view; each row of the table picks its own props. */
export interface RootViewProps {
  db: DataSet;
  mutate: typeof mutateDataSet;
  go: (view: string) => void;
  del: DeleteHandler;
  persona: Persona;
  running: RunningTimer | null;
  now: number;
  onStart: (projectId: string, taskId?: string | null, note?: string) => void;
  onStop: () => void;
  weekMs: number;
  selected: ReadonlySet<string>;
  setSelected: (selected: ReadonlySet<string>) => void;
  search: string;
  focusedRow: number;
  setFocusedRow: (row: number) => void;
  setCtxMenu: SetContextMenu;
  initial: EntriesCsvParse | null;
  onConsumed: () => void;
}

export type BadgeKind = 'unbilledEntries' | 'draftInvoices' | 'unbilledExpenses';

export interface ViewRow {
  id: ViewId;
  /** Absent: no sidebar item of its own (the builders). */
  nav?: { group: NavGroup; label: (persona: Persona) => string; icon: string; /** The shortcut, as keyHint reads it. */ key?: string; badge?: BadgeKind };
  title: (persona: Persona) => string;
  render: (props: RootViewProps) => ReactNode;
  /** Stays in the page, hidden, while the user moves to another kept view and back. */
  kept?: true;
}

const clientsLabel = (persona: Persona) => `Clients & ${persona.projectNounPlural}`;

export const viewTable: readonly ViewRow[] = [
  {
    id: 'today',
    nav: { group: 'Tracking', label: () => 'Today', icon: '◷', key: 'Mod+1' },
    title: () => 'Today',
    kept: true,
    render: (p) => (
      <TodayView
        db={p.db}
        running={p.running}
        now={p.now}
        onStart={p.onStart}
        onStop={p.onStop}
        weekMs={p.weekMs}
        go={p.go}
        persona={p.persona}
      />
    ),
  },
  {
    id: 'timesheet',
    nav: { group: 'Tracking', label: () => 'Timesheet', icon: '▦', key: 'Mod+5' },
    title: () => 'Timesheet',
    render: (p) => <TimesheetView db={p.db} mutate={p.mutate} go={p.go} />,
  },
  {
    id: 'timeline',
    nav: { group: 'Tracking', label: () => 'Timeline', icon: '◐', key: 'Mod+6' },
    title: () => 'Timeline',
    render: (p) => <TimelineView db={p.db} mutate={p.mutate} />,
  },
  {
    id: 'entries',
    nav: { group: 'Tracking', label: () => 'Time Entries', icon: '≡', key: 'Mod+2', badge: 'unbilledEntries' },
    title: () => 'Time Entries',
    kept: true,
    render: (p) => (
      <TimeEntriesView
        db={p.db}
        mutate={p.mutate}
        selected={p.selected}
        setSelected={p.setSelected}
        go={p.go}
        del={p.del}
        search={p.search}
        focusedRow={p.focusedRow}
        setFocusedRow={p.setFocusedRow}
        setCtxMenu={p.setCtxMenu}
        persona={p.persona}
      />
    ),
  },
  {
    id: 'estimates',
    nav: { group: 'Money', label: () => 'Estimates', icon: '✎' },
    title: (persona) => persona.estimate.title,
    render: (p) => <EstimatesView db={p.db} mutate={p.mutate} go={p.go} del={p.del} persona={p.persona} />,
  },
  {
    id: 'invoices',
    nav: { group: 'Money', label: () => 'Invoices', icon: '◧', key: 'Mod+4', badge: 'draftInvoices' },
    title: () => 'Invoices',
    render: (p) => (
      <InvoicesView
        db={p.db}
        mutate={p.mutate}
        go={p.go}
        del={p.del}
        search={p.search}
        setCtxMenu={p.setCtxMenu}
        persona={p.persona}
      />
    ),
  },
  {
    id: 'expenses',
    nav: { group: 'Money', label: (persona) => persona.expenseNoun, icon: '₿', badge: 'unbilledExpenses' },
    title: (persona) => persona.expenseNoun,
    render: (p) => <ExpensesView db={p.db} mutate={p.mutate} />,
  },
  {
    id: 'reports',
    nav: { group: 'Money', label: () => 'Reports', icon: '▭' },
    title: () => 'Reports',
    render: (p) => <ReportsView db={p.db} mutate={p.mutate} del={p.del} persona={p.persona} />,
  },
  {
    id: 'clients',
    nav: { group: 'Data', label: clientsLabel, icon: '◫', key: 'Mod+3' },
    title: clientsLabel,
    // The timer goes along so that deleting its client can stop it first.
    render: (p) => <ClientsView db={p.db} mutate={p.mutate} del={p.del} persona={p.persona} running={p.running} onStop={p.onStop} />,
  },
  {
    id: 'import',
    nav: { group: 'Data', label: () => 'Import', icon: '↧' },
    title: () => 'Import',
    render: (p) => (
      <ImportView db={p.db} mutate={p.mutate} go={p.go} persona={p.persona} initial={p.initial} onConsumed={p.onConsumed} />
    ),
  },
  {
    id: 'settings',
    nav: { group: 'Data', label: () => 'Settings', icon: '⚙', key: 'Mod+,' },
    title: () => 'Settings',
    render: (p) => <SettingsView db={p.db} mutate={p.mutate} persona={p.persona} />,
  },
  {
    id: 'builder',
    title: (persona) => `New ${persona.invoiceNoun}`,
    render: (p) => <InvoiceBuilderView db={p.db} mutate={p.mutate} selected={p.selected} setSelected={p.setSelected} go={p.go} />,
  },
  {
    id: 'builder-est',
    title: (persona) => persona.estimate.button,
    render: (p) => <EstimateBuilderView db={p.db} mutate={p.mutate} go={p.go} persona={p.persona} />,
  },
];

export function findView(id: string): ViewRow | undefined {
  return viewTable.find((row) => row.id === id);
}

export function isKeptView(id: string): boolean {
  return findView(id)?.kept === true;
}

/**
 * What the entries view shows, for the window-level keys that move its highlighted row and
 * delete the entry on it: the list in the view's order under the given search, and whether
 * an entry is locked against changes.
 */
export interface EntriesListRules {
  shownEntries: (db: DataSet, search: string) => readonly TimeEntry[];
  isLocked: (entry: TimeEntry, db: DataSet, now: number) => boolean;
}

export const entriesListRules: EntriesListRules = {
  shownEntries,
  isLocked: (entry, db, now) => isEntryLocked(entry, db.settings, now),
};

/** The entries parse of a CSV file dropped on the window, with the settings' rounding. */
export function parseDroppedCsv(text: string, roundMinutes: number): EntriesCsvParse {
  return parseEntriesCsv(text, { roundMinutes });
}
