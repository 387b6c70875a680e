import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { parseEntriesCsv, type EntriesCsvParse } from '../model/csvEntries';
import { personaBySlug } from '../model/personas';
import { getDataSet } from '../model/store';
import { useDataSet } from '../model/useDataSet';
import { client, dataSet, project } from '../model/testing/builders';
import { useViewHarness } from '../tracking/testing/viewHarness';
import { ImportView } from './ImportView';

const harness = useViewHarness();

const harvest = 'Date,Client,Project,Task,Notes,Hours\n05/03/2024,Acme,Site,Design,Kick-off,1.5\n13/03/2024,Acme,Site,,Review,0:30\n';
const ambiguous = 'Date,Project,Hours\n05/03/2024,Site,1\n';

interface RootProps {
  go: (view: string) => void;
  persona: string | undefined;
  initial: EntriesCsvParse | null;
  onConsumed: () => void;
}

// The view as the root shows it: given the current set after every change.
function Root({ go, persona, initial, onConsumed }: RootProps) {
  const [db, mutate] = useDataSet();
  return <ImportView db={db} mutate={mutate} go={go} persona={personaBySlug(persona)} initial={initial} onConsumed={onConsumed} />;
}

function mount(options: { persona?: string } = {}) {
  const go = vi.fn();
  const onConsumed = vi.fn();
  const view = render(<Root go={go} persona={options.persona} initial={null} onConsumed={onConsumed} />);
  const rerender = (initial: EntriesCsvParse | null) =>
    view.rerender(<Root go={go} persona={options.persona} initial={initial} onConsumed={onConsumed} />);
  return { go, onConsumed, rerender };
}

/** Chooses a file and waits for the preview's import button that it should give. */
async function choose(label: string, text: string, button: string) {
  fireEvent.change(screen.getByLabelText(label), { target: { files: [new File([text], 'file.csv', { type: 'text/csv' })] } });
  return screen.findByRole('button', { name: button });
}

const entriesFile = (text: string, button: string) => choose('Time entries CSV file', text, button);
const clientsFile = (text: string, button: string) => choose('Clients and projects CSV file', text, button);

function previewText(name: string): string {
  return screen.getByLabelText(name).querySelector('p')!.textContent ?? '';
}

function cells(name: string): string[][] {
  return within(screen.getByLabelText(name))
    .getAllByRole('row')
    .slice(1)
    .map((row) => within(row).getAllByRole('cell').map((cell) => cell.textContent ?? ''));
}

describe('ImportView: time entries', () => {
  it('previews a chosen file, then imports it in one change with its activity line', async () => {
    harness.seed(dataSet({ settings: { ...dataSet().settings, roundMinutes: 6 } }));
    const { go } = mount();
    expect(screen.getByRole('tab', { name: 'Time entries' }).getAttribute('aria-selected')).toBe('true');
    await entriesFile(harvest, 'Import 2 entries');
    expect(previewText('Time entries preview')).toBe('Harvest 2 rows parsed · 0 skipped · dates read as D/M/Y');
    expect(cells('Time entries preview')).toEqual([
      ['05/03/2024', 'Acme', 'Site', 'Kick-off', '—', '1.5'],
      ['13/03/2024', 'Acme', 'Site', 'Review', '—', '0.5'],
    ]);
    expect(getDataSet().entries).toEqual([]);

    fireEvent.click(screen.getByRole('button', { name: 'Import 2 entries' }));
    const db = getDataSet();
    expect(db.entries.map((e) => [e.note, e.startedAt])).toEqual([
      ['Kick-off', new Date(2024, 2, 5, 9).getTime()],
      ['Review', new Date(2024, 2, 13, 9).getTime()],
    ]);
    expect(db.activity.map((a) => [a.kind, a.detail])).toEqual([['import', 'Imported 2 entries from harvest']]);
    expect(harness.toasts).toEqual(['Imported 2 entries. Now set the rates.']);
    expect(go).toHaveBeenCalledWith('entries');
    expect(screen.queryByLabelText('Time entries preview')).toBeNull();
  });

  it('adds nothing on a second import and logs no activity', async () => {
    harness.seed(dataSet());
    mount();
    fireEvent.click(await entriesFile(harvest, 'Import 2 entries'));
    fireEvent.click(await entriesFile(harvest, 'Import 2 entries'));
    expect(getDataSet().entries).toHaveLength(2);
    expect(getDataSet().activity).toHaveLength(1);
    expect(harness.toasts.at(-1)).toBe('Nothing new — all rows were already imported.');
  });

  it('re-reads a chosen file in the date order picked, and shows tags with the person', async () => {
    harness.seed(dataSet());
    mount();
    await entriesFile('Date,User,Project,Hours,Tags\n05/03/2024,Ana,Site,1,"a, b"\n', 'Import 1 entries');
    fireEvent.change(screen.getByLabelText('Dates:'), { target: { value: 'MDY' } });
    expect(previewText('Time entries preview')).toBe('Clockify 1 rows parsed · 0 skipped · dates read as M/D/Y');
    fireEvent.change(screen.getByLabelText('Dates:'), { target: { value: 'DMY' } });
    expect(previewText('Time entries preview')).toContain('dates read as D/M/Y');
    expect(cells('Time entries preview')[0]![4]).toBe('a, b, person:Ana');
    fireEvent.click(screen.getByRole('button', { name: 'Import 1 entries' }));
    expect(new Date(getDataSet().entries[0]!.startedAt).getMonth()).toBe(2);
  });

  it('parses with the settings step and shows hours to two places', async () => {
    harness.seed(dataSet({ settings: { ...dataSet().settings, roundMinutes: 1 } }));
    mount();
    await entriesFile('Date,Project,Hours\n2024-03-05,Site,1:07\n', 'Import 1 entries');
    expect(cells('Time entries preview')[0]![5]).toBe('1.12');
  });

  it('shows the first five errors, the first eight rows, and disables an import of nothing', async () => {
    harness.seed(dataSet());
    mount();
    const bad = Array.from({ length: 7 }, () => 'x,Site,1');
    const good = Array.from({ length: 9 }, (_, i) => `2024-03-${String(i + 1).padStart(2, '0')},Site,1`);
    await entriesFile(['Date,Project,Hours', ...bad, ...good].join('\n'), 'Import 9 entries');
    expect(previewText('Time entries preview')).toMatch(/^Generic CSV 9 rows parsed · 7 skipped/);
    expect(within(screen.getByLabelText('Skipped rows')).getAllByRole('listitem').map((li) => li.textContent)).toEqual(
      [2, 3, 4, 5, 6].map((n) => `· Row ${n}: skipped (unparseable date)`),
    );
    expect(cells('Time entries preview')).toHaveLength(8);

    const none = await entriesFile('Date,Project,Hours\nsoon,Site,1\n2024-03-05,Site,0\n', 'Import 0 entries');
    expect(none).toHaveProperty('disabled', true);
  });

  it('takes over a dropped file on either tab, consumes it, and keeps it when the date order changes', async () => {
    harness.seed(dataSet());
    const { onConsumed, rerender } = mount();
    await entriesFile(harvest, 'Import 2 entries');
    fireEvent.click(screen.getByRole('tab', { name: 'Clients & Projects' }));
    const dropped = parseEntriesCsv(ambiguous, { dateOrder: 'DMY' });
    act(() => rerender(dropped));
    expect(onConsumed).toHaveBeenCalledOnce();
    expect(screen.getByRole('tab', { name: 'Time entries' }).getAttribute('aria-selected')).toBe('true');
    expect(previewText('Time entries preview')).toBe('Generic CSV 1 rows parsed · 0 skipped · dates read as D/M/Y');
    act(() => rerender(null));
    fireEvent.change(screen.getByLabelText('Dates:'), { target: { value: 'MDY' } });
    expect(previewText('Time entries preview')).toContain('dates read as D/M/Y');
  });
});

describe('ImportView: a file that cannot be read', () => {
  class FailingReader {
    error = new Error('permission denied');
    onload: (() => void) | null = null;
    onerror: (() => void) | null = null;
    readAsText() {
      setTimeout(() => this.onerror?.(), 0);
    }
  }

  it('says so in a toast and leaves the preview and the data as they were', async () => {
    harness.seed(dataSet());
    mount();
    vi.stubGlobal('FileReader', FailingReader);
    try {
      fireEvent.change(screen.getByLabelText('Time entries CSV file'), { target: { files: [new File(['x'], 'locked.csv')] } });
      await vi.waitFor(() => expect(harness.toasts).toEqual(['Could not read locked.csv: permission denied']));
    } finally {
      vi.unstubAllGlobals();
    }
    expect(screen.queryByLabelText('Time entries preview')).toBeNull();
    expect(getDataSet().entries).toEqual([]);
  });
});

describe('ImportView: clients and projects', () => {
  const file = 'Client,Matter,Rate,Budget,Tasks\nAcme,Website,"1.234,56",40,Design | Build\n,Retainer,,,\nAcme,,,,\n';

  it('previews with the persona noun, imports, and a second run creates nothing', async () => {
    harness.seed(dataSet());
    const { go } = mount({ persona: 'law-firms' });
    fireEvent.click(screen.getByRole('tab', { name: 'Clients & Matters' }));
    expect(screen.getByText(/^For a plain list of clients and matters — no time entries needed\./)).toBeTruthy();
    await clientsFile(file, 'Import 2 row(s)');
    expect(previewText('Clients preview')).toBe('2 rows parsed · 1 skipped · 2 new client(s), 2 new matter(s), 2 task(s)');
    expect(within(screen.getByLabelText('Skipped rows')).getByRole('listitem').textContent).toBe('· Row 4: skipped (no project name)');
    expect(screen.getByRole('columnheader', { name: 'Matter' })).toBeTruthy();
    expect(cells('Clients preview')).toEqual([
      ['Acme', 'Website', '1234.56', '40h', 'Design, Build'],
      ['Imported client', 'Retainer', '—', '—', '—'],
    ]);

    fireEvent.click(screen.getByRole('button', { name: 'Import 2 row(s)' }));
    const db = getDataSet();
    expect(db.clients.map((c) => c.name)).toEqual(['Acme', 'Imported client']);
    expect(db.projects.map((p) => [p.name, p.rate, p.budgetHours])).toEqual([
      ['Website', 1234.56, 40],
      ['Retainer', 0, undefined],
    ]);
    expect(db.tasks.map((t) => t.name)).toEqual(['Design', 'Build']);
    expect(db.activity.map((a) => a.detail)).toEqual(['Imported 2 matter(s), 2 client(s), 2 task(s)']);
    expect(harness.toasts).toEqual(['Imported 2 matter(s) and 2 client(s).']);
    expect(go).toHaveBeenCalledWith('clients');

    await clientsFile(file, 'Import 2 row(s)');
    expect(previewText('Clients preview')).toBe('2 rows parsed · 1 skipped · 0 new client(s), 0 new matter(s), 2 task(s)');
    fireEvent.click(screen.getByRole('button', { name: 'Import 2 row(s)' }));
    expect(getDataSet().projects).toHaveLength(2);
    expect(getDataSet().activity).toHaveLength(1);
    expect(harness.toasts.at(-1)).toBe('Nothing new — these already exist.');
  });

  it('says nothing new when only tasks were added, but logs them', async () => {
    harness.seed(dataSet({ clients: [client({ id: 'c1', name: 'Acme' })], projects: [project({ id: 'p1', name: 'Site' })] }));
    mount();
    fireEvent.click(screen.getByRole('tab', { name: 'Clients & Projects' }));
    fireEvent.click(await clientsFile('Client,Project,Tasks\nacme,site,QA\n', 'Import 1 row(s)'));
    expect(harness.toasts).toEqual(['Nothing new — these already exist.']);
    expect(getDataSet().activity.map((a) => a.detail)).toEqual(['Imported 0 project(s), 0 client(s), 1 task(s)']);
  });

  it('reports a file without a project column and offers no import', async () => {
    harness.seed(dataSet());
    mount();
    fireEvent.click(screen.getByRole('tab', { name: 'Clients & Projects' }));
    const none = await clientsFile('Client,Rate\nAcme,90\n', 'Import 0 row(s)');
    expect(screen.getByText('· No project column found (expected one of: project, matter, stage, campaign, job).')).toBeTruthy();
    expect(none).toHaveProperty('disabled', true);
    fireEvent.click(none);
    expect(getDataSet().clients).toEqual([]);
    expect(harness.toasts).toEqual([]);
  });
});
