// The CSV imports in the page: a file dropped on the window, the time-entries import and the
// clients-and-projects import, as a plain page and against the database.
import { afterEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { ImportPage } from './support/import/importPage';
import { openNative, type NativeApp } from './support/modes';
import { usePlainSite } from './support/plainSite';
import { seededSet } from './support/seed';
import { ShellPage } from './support/shellPage';

const T0 = Date.parse('2026-06-10T08:00:00Z');

interface StoredSet {
  clients: { id: string; name: string }[];
  projects: { id: string; name: string; clientId: string; rate: number; budgetHours?: number }[];
  tasks: { projectId: string; name: string }[];
  entries: { projectId: string; startedAt: number; endedAt: number; note: string; tags?: string[]; billable: boolean }[];
  activity: { kind: string; detail: string }[];
}

const hoursCsv = [
  'Date,Client,Project,Task,Notes,Hours',
  ...Array.from({ length: 12 }, (_, i) => `${i + 13}/05/2026,Globex,Portal,Build,Day ${i + 1},1.5`),
].join('\n');

const togglCsv = [
  'User,Client,Project,Description,Billable,Start date,Start time,End time,Duration,Tags',
  'Ana,Acme,Site,Wireframes,Yes,2026-05-04,14:30:00,16:00:00,01:30:00,design',
  'Ana,Acme,Site,Call,No,2026-05-05,08:15:00,08:45:00,00:30:00,',
  'Ana,Acme,Site,Broken,Yes,someday,08:15:00,08:45:00,00:30:00,',
].join('\n');

const clientsCsv = 'Client,Project,Rate,Budget,Tasks\nAcme,Website,"1.234,56",40,Design | Build\nacme,SITE,95,,\n';

async function saved(page: Page, shell: ShellPage): Promise<StoredSet> {
  // Past the store's 250 ms delayed save.
  await page.waitForTimeout(400);
  return (await shell.browserDataSet()) as unknown as StoredSet;
}

describe('imports in the browser', () => {
  const plain = usePlainSite({ failOnPageErrors: true });

  async function open(hash = ''): Promise<{ page: Page; shell: ShellPage; view: ImportPage }> {
    const app = await plain.open(seededSet(), { clockAt: new Date(T0) }, hash);
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();
    return { page: app.page, shell, view: new ImportPage(app.page) };
  }

  it('opens the import view with a dropped CSV parsed, then imports it once', async () => {
    const { page, shell, view } = await open();
    await view.dropFile('Hours.CSV', hoursCsv, 'text/csv');
    await shell.expectToast('Dropped Hours.CSV: 12 rows, 0 skipped. Review, then import.');
    expect(await shell.currentNav.getAttribute('aria-label')).toMatch(/^Import/);
    expect(await view.entriesSummary.textContent()).toBe('Harvest 12 rows parsed · 0 skipped · dates read as D/M/Y');
    const cells = await view.previewCells();
    expect(cells).toHaveLength(8);
    expect(cells[0]).toEqual(['13/05/2026', 'Globex', 'Portal', 'Day 1', '—', '1.5']);

    await view.importButton('Import 12 entries').click();
    await shell.expectToast('Imported 12 entries. Now set the rates.');
    expect(await shell.currentNav.getAttribute('aria-label')).toMatch(/^Time Entries/);
    const first = await saved(page, shell);
    expect(first.entries).toHaveLength(12);
    // 09:00 of the date in the page's Berlin time.
    expect(first.entries[0]).toMatchObject({ startedAt: Date.parse('2026-05-13T07:00:00Z'), note: 'Day 1', billable: true });
    expect(first.activity.map((a) => a.detail)).toEqual(['Imported 12 entries from harvest']);

    await view.dropFile('Hours.CSV', hoursCsv, 'text/csv');
    await view.importButton('Import 12 entries').click();
    await shell.expectToast('Nothing new — all rows were already imported.');
    const second = await saved(page, shell);
    expect(second.entries).toHaveLength(12);
    expect(second.clients.map((c) => c.name)).toEqual(['Acme', 'Globex']);
  });

  it('leaves the view and the data alone when a PDF is dropped', async () => {
    const { page, shell, view } = await open();
    const before = await shell.browserDataSet();
    const url = page.url();
    await view.dropFile('scan.pdf', '%PDF-1.4', 'application/pdf');
    await page.waitForTimeout(400);
    expect(page.url()).toBe(url);
    expect(await shell.currentNav.getAttribute('aria-label')).toMatch(/^Today/);
    expect(await shell.toast.count()).toBe(0);
    expect(await shell.browserDataSet()).toEqual(before);
  });

  it('imports a chosen Toggl Track file with its start times, skipped rows and people', async () => {
    const { page, shell, view } = await open('import');
    // ISO dates give no vote: the order shown is the en-US locale's.
    await view.chooseEntriesFile('toggl.csv', togglCsv);
    await expect.poll(() => view.entriesSummary.textContent()).toBe('Toggl Track 2 rows parsed · 1 skipped · dates read as M/D/Y');
    expect(await view.skipped.allTextContents()).toEqual(['· Row 4: skipped (unparseable date)']);
    expect((await view.previewCells()).map((row) => row[4])).toEqual(['design, person:Ana', 'person:Ana']);
    await view.importButton('Import 2 entries').click();
    await shell.expectToast('Imported 2 entries. Now set the rates.');
    const set = await saved(page, shell);
    const site = set.projects.find((p) => p.name === 'Site')!;
    expect(site.id).toBe('p1');
    expect(set.entries.map((e) => [e.projectId, e.startedAt, e.endedAt - e.startedAt, e.billable, e.tags])).toEqual([
      ['p1', Date.parse('2026-05-04T12:30:00Z'), 5_400_000, true, ['design', 'person:Ana']],
      ['p1', Date.parse('2026-05-05T06:15:00Z'), 1_800_000, false, ['person:Ana']],
    ]);
  });

  it('imports a clients-and-projects list, filling only a missing rate, and creates nothing the second time', async () => {
    const { page, shell, view } = await open('import');
    await view.tab('Clients & Projects').click();
    await view.chooseClientsFile('clients.csv', clientsCsv);
    await expect.poll(() => view.clientsSummary.textContent()).toBe(
      '2 rows parsed · 0 skipped · 0 new client(s), 1 new project(s), 2 task(s)',
    );
    expect(await view.previewCells()).toEqual([
      ['Acme', 'Website', '1234.56', '40h', 'Design, Build'],
      ['acme', 'SITE', '95', '—', '—'],
    ]);
    await view.importButton('Import 2 row(s)').click();
    await shell.expectToast('Imported 1 project(s) and 0 client(s).');
    expect(await shell.currentNav.getAttribute('aria-label')).toMatch(/^Clients/);
    const set = await saved(page, shell);
    expect(set.projects.map((p) => [p.name, p.rate, p.budgetHours])).toEqual([
      ['Site', 80, undefined],
      ['Archive', 80, undefined],
      ['Website', 1234.56, 40],
    ]);
    expect(set.tasks.map((t) => t.name)).toEqual(['Design', 'Build']);

    await shell.navItem('Import').click();
    await view.tab('Clients & Projects').click();
    await view.chooseClientsFile('clients.csv', clientsCsv);
    await view.importButton('Import 2 row(s)').click();
    await shell.expectToast('Nothing new — these already exist.');
    const again = await saved(page, shell);
    expect(again.projects).toHaveLength(3);
    expect(again.tasks).toHaveLength(2);
  });
});

describe('imports against the database', () => {
  let app: NativeApp | null = null;
  afterEach(async () => {
    if (app && app.pageErrors.length > 0) throw new Error(app.pageErrors.join('\n'));
    await app?.stop();
    app = null;
  });

  it('saves a dropped file’s entries once to timesheet.db', async () => {
    app = await openNative(seededSet(), { clockAt: new Date(T0) });
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();
    const view = new ImportPage(app.page);
    for (const toast of ['Imported 12 entries. Now set the rates.', 'Nothing new — all rows were already imported.']) {
      await view.dropFile('hours.csv', hoursCsv, 'text/csv');
      await view.importButton('Import 12 entries').click();
      await shell.expectToast(toast);
    }
    await app.page.waitForTimeout(600);
    const stored = app.harness.storedDataSet() as unknown as StoredSet;
    expect(stored.entries).toHaveLength(12);
    expect(stored.activity.filter((a) => a.kind === 'import')).toHaveLength(1);
  });
});
