// Small data sets for the scenarios. Times are fixed so that titles and toasts are exact.
export interface SeedProject {
  id: string;
  clientId: string;
  name: string;
  rate: number;
  archived: boolean;
  budgetHours?: number;
  costRate?: number;
}

export interface SeedEntry {
  id: string;
  projectId: string;
  taskId: string | null;
  startedAt: number;
  endedAt: number;
  note: string;
  tags: string[];
  billable: boolean;
  invoicedId: string | null;
}

export type SeedSet = Record<string, unknown> & {
  clients: unknown[];
  projects: SeedProject[];
  entries: SeedEntry[];
  settings: Record<string, unknown>;
};

/** An empty data set as a first run finds it. */
export function emptySet(): SeedSet {
  return { clients: [], projects: [], entries: [], settings: { onboarded: false } };
}

/** One client with two projects ("Site" and "Archive", the second archived), onboarded. */
export function seededSet(settings: Record<string, unknown> = {}): SeedSet {
  return {
    clients: [{ id: 'c1', name: 'Acme', email: '', address: '', defaultRate: 80 }],
    projects: [
      { id: 'p1', clientId: 'c1', name: 'Site', rate: 80, archived: false },
      { id: 'p2', clientId: 'c1', name: 'Archive', rate: 80, archived: true },
    ],
    entries: [],
    settings: { onboarded: true, idleMinutes: 10, ...settings },
  };
}

export function entry(id: string, projectId: string, startedAt: number, hours: number): SeedEntry {
  return {
    id,
    projectId,
    taskId: null,
    startedAt,
    endedAt: startedAt + hours * 3_600_000,
    note: '',
    tags: [],
    billable: true,
    invoicedId: null,
  };
}

export const localStorageKey = 'brevlin-db-v1';

/**
 * An init script that puts the set into browser storage once per tab: a reload keeps what the
 * page saved since.
 */
export function browserSeedScript(set: SeedSet | null): string {
  const data = set === null ? null : JSON.stringify(set);
  return `(() => {
    if (sessionStorage.getItem('brevlin-e2e-seeded')) return;
    sessionStorage.setItem('brevlin-e2e-seeded', '1');
    const data = ${JSON.stringify(data)};
    if (data === null) localStorage.removeItem(${JSON.stringify(localStorageKey)});
    else localStorage.setItem(${JSON.stringify(localStorageKey)}, data);
  })();`;
}
