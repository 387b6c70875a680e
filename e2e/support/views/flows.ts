// The scenarios of the tracking and catalogue views, written once and run against the plain
// page and against the native side. Each flow names the data set it starts from and checks
// what the user sees and what was saved.
import { expect } from 'vitest';
import type { Page } from 'playwright-core';
import { emptySet, entry, seededSet, type SeedEntry, type SeedSet } from '../seed';
import { ShellPage } from '../shellPage';
import { ClientsPage } from './clientsPage';
import { EntriesPage } from './entriesPage';
import { OnboardingPage } from './onboardingPage';
import { TodayPage } from './todayPage';

/** Wednesday 10 June 2026, 10:00 in Berlin. */
export const T0 = Date.parse('2026-06-10T08:00:00Z');
const hour = 3_600_000;
const day = 24 * hour;

export interface SavedSet {
  clients: { id: string; name: string; currency?: string }[];
  projects: { id: string; name: string; clientId: string; rate: number; rateHistory?: { from: string; rate: number }[] }[];
  tasks: { projectId: string; name: string }[];
  entries: SeedEntry[];
  templates: { name: string; tasks: string[] }[];
  settings: Record<string, unknown>;
}

export interface ViewsApp {
  page: Page;
  shell: ShellPage;
  /** The data set as last saved (after the store's delayed save has run). */
  saved(): Promise<SavedSet>;
}

export interface Flow {
  name: string;
  seed: SeedSet | null;
  hash?: string;
  run(app: ViewsApp): Promise<void>;
}


function noted(id: string, projectId: string, startedAt: number, hours: number, note: string, extra: Partial<SeedEntry> = {}): SeedEntry {
  return { ...entry(id, projectId, startedAt, hours), note, ...extra };
}

export const flows: Flow[] = [
  {
    name: 'onboards to the first entry on Today with its amount, going back and forward once',
    seed: emptySet(),
    async run(app) {
      const wizard = new OnboardingPage(app.page);
      await expect.poll(() => wizard.currentStep.textContent()).toBe('1. Your world');
      await wizard.next();
      await app.page.getByPlaceholder('Your Name Consulting').fill('Studio');
      await app.page.getByRole('combobox').selectOption('$');
      await wizard.next();
      await app.page.getByPlaceholder('Acme Ltd').fill('Acme');
      await app.page.getByPlaceholder('Website redesign').fill('Site');
      await app.page.getByPlaceholder('1500').fill('100');
      await wizard.next();
      await wizard.back();
      await wizard.next();
      await app.page.getByPlaceholder('2.5').fill('0');
      await wizard.logIt();
      await app.shell.expectToast('Hours need to be more than 0.');
      await app.page.getByPlaceholder('2.5').fill('2.5');
      await wizard.logIt();

      const today = new TodayPage(app.page);
      await expect.poll(() => today.cellsOf(0)).toEqual(['Site', 'First entry', '2:30', '$250']);
      expect(await today.bigFigure.textContent()).toBe('$250');
      expect(await today.figureLine.textContent()).toBe('unbilled, all time · 2:30 billable');
      await app.shell.expectToast('That’s the loop. Time to invoice to paid. Welcome.');
      const saved = await app.saved();
      expect(saved.clients.map((c) => c.name)).toEqual(['Acme']);
      expect(saved.projects.map((p) => [p.name, p.rate])).toEqual([['Site', 100]]);
      expect(saved.entries).toHaveLength(1);
      expect(saved.entries[0]!.endedAt - saved.entries[0]!.startedAt).toBe(9_000_000);
      expect(saved.settings).toMatchObject({ onboarded: true, businessName: 'Studio', currency: '$' });
    },
  },
  {
    name: 'skips the setup into an empty Today',
    seed: emptySet(),
    async run(app) {
      await new OnboardingPage(app.page).skip();
      const today = new TodayPage(app.page);
      await expect.poll(() => today.emptyCard.isVisible()).toBe(true);
      expect(await today.cellsOf(0)).toEqual(['Nothing yet. Hit start up top.']);
      expect(await today.bigFigure.textContent()).toBe('₹0');
    },
  },
  {
    name: 'adds a client, a project, a task and a template',
    seed: seededSet(),
    hash: 'clients',
    async run(app) {
      const clients = new ClientsPage(app.page);
      await clients.add('Client name', 'Globex');
      await app.shell.expectToast('Client "Globex" added. Set its default rate in Projects.');
      await clients.openTab(/^Projects/);
      await app.page.getByLabel('Client', { exact: true }).selectOption({ label: 'Globex' });
      await clients.add('Project name', 'Portal');
      await app.shell.expectToast('Project "Portal" added.');
      await clients.openTab(/^Tasks/);
      await app.page.getByLabel('Project', { exact: true }).selectOption({ label: 'Portal' });
      await clients.add('Task name e.g. Design review', 'Wireframes', '＋ Add task');
      await expect.poll(() => clients.row('Wireframes').count()).toBe(1);
      await clients.openTab(/^Projects/);
      await clients.row('Portal').getByTitle('Save as template').click();
      await app.shell.expectToast('Template "Portal" saved.');
      await app.page.getByRole('button', { name: 'Portal', exact: true }).click();
      await app.shell.expectToast('Created from template "Portal".');
      await expect.poll(() => clients.row('Portal (copy)').locator('td').nth(1).textContent()).toBe('Acme');
      const saved = await app.saved();
      expect(saved.clients.map((c) => c.name)).toEqual(['Acme', 'Globex']);
      expect(saved.templates).toMatchObject([{ name: 'Portal', tasks: ['Wireframes'] }]);
      const copy = saved.projects.find((p) => p.name === 'Portal (copy)')!;
      expect(saved.tasks.filter((t) => t.projectId === copy.id).map((t) => t.name)).toEqual(['Wireframes']);
    },
  },
  {
    name: 'edits a rate and changes the amounts from that day on',
    seed: {
      ...seededSet(),
      projects: [{ id: 'p1', clientId: 'c1', name: 'Site', rate: 80, archived: false, rateHistory: [{ from: '2026-05-01', rate: 80 }] } as SeedSet['projects'][number]],
      entries: [noted('old', 'p1', T0 - 9 * day, 2, 'old work'), noted('new', 'p1', T0 - hour, 1, 'new work')],
    },
    hash: 'entries',
    async run(app) {
      const entries = new EntriesPage(app.page);
      const amount = (note: string) => entries.row(note).locator('td').nth(5).textContent();
      await expect.poll(() => amount('old work')).toBe('₹160');
      expect(await amount('new work')).toBe('₹80');
      await app.shell.navItem('Clients & Projects').click();
      const clients = new ClientsPage(app.page);
      await clients.openTab(/^Projects/);
      await clients.leave('Rate of Site', '120');
      await expect.poll(() => clients.row('Site').getByText('(2 rates)').count()).toBe(1);
      await app.shell.navItem('Time Entries').click();
      await expect.poll(() => amount('new work')).toBe('₹120');
      expect(await amount('old work')).toBe('₹160');
      await app.shell.navItem('Today').click();
      await expect.poll(() => new TodayPage(app.page).bigFigure.textContent()).toBe('₹280');
      const saved = await app.saved();
      expect(saved.projects[0]!.rateHistory).toEqual([
        { from: '2026-05-01', rate: 80 },
        { from: '2026-06-10', rate: 120 },
      ]);
    },
  },
  {
    name: 'prices earlier unpriced hours when a rate is first set on a project at 0',
    seed: {
      ...seededSet(),
      projects: [{ id: 'p1', clientId: 'c1', name: 'Imported', rate: 0, archived: false }],
      entries: [noted('old', 'p1', T0 - 20 * day, 2, 'imported work')],
    },
    hash: 'clients',
    async run(app) {
      const clients = new ClientsPage(app.page);
      await clients.openTab(/^Projects/);
      await clients.leave('Rate of Imported', '90');
      await app.shell.navItem('Time Entries').click();
      const entries = new EntriesPage(app.page);
      await expect.poll(() => entries.row('imported work').locator('td').nth(5).textContent()).toBe('₹180');
      expect((await app.saved()).projects[0]).toMatchObject({ rate: 90, rateHistory: [{ from: '2026-05-21', rate: 90 }] });
    },
  },
  {
    name: 'refuses to delete a client with open work and deletes an empty one with undo',
    seed: {
      ...seededSet(),
      clients: [
        { id: 'c1', name: 'Acme', email: '', address: '', defaultRate: 80 },
        { id: 'c2', name: 'Empty', email: '', address: '', defaultRate: 0 },
      ],
      entries: [entry('e1', 'p1', T0 - 2 * hour, 1), entry('e2', 'p1', T0 - 4 * hour, 1)],
    },
    hash: 'clients',
    async run(app) {
      const clients = new ClientsPage(app.page);
      await clients.row('Acme').getByRole('button', { name: '✕' }).click();
      await app.shell.expectToast('"Acme" still has 2 unbilled items, 0 invoices, 0 estimates and 0 retainers. Delete or void them first.');
      expect(await clients.row('Acme').getByRole('button', { name: '✕' }).getAttribute('title')).toBe(
        '2 unbilled items, 0 invoices, 0 estimates, 0 retainers — resolve them first',
      );
      await clients.row('Empty').getByTitle('Delete client + its projects, entries and expenses').click();
      await app.shell.expectToast('Delete client + its projects, entries and expenses');
      await expect.poll(() => clients.row('Empty').count()).toBe(0);
      await app.shell.toastUndo.click();
      await app.shell.expectToast('Restored.');
      await expect.poll(() => clients.row('Empty').count()).toBe(1);
      expect((await app.saved()).clients.map((c) => c.name)).toEqual(['Acme', 'Empty']);
    },
  },
  {
    name: 'logs a manual entry and refuses each kind of bad input',
    seed: seededSet({ requireNote: true }),
    hash: 'entries',
    async run(app) {
      const entries = new EntriesPage(app.page);
      await entries.logManual({ Hours: '0' });
      await app.shell.expectToast('Pick a project, add hours more than 0.');
      await entries.logManual({ Hours: '2', 'What did you do?': '  ' });
      await app.shell.expectToast('You want a note for each entry. Add one.');
      await entries.logManual({ Date: '', 'What did you do?': 'Review' });
      await app.shell.expectToast('Pick a valid date for the entry.');
      expect(await entries.rows.count()).toBe(0);
      await entries.logManual({ Date: '2024-03-05', Hours: '2h', 'What did you do?': 'Review', Tags: 'a, b' });
      await app.shell.expectToast('Logged 2h.');
      await expect.poll(() => entries.row('Review').locator('td').nth(4).textContent()).toBe('2:00');
      expect(await entries.manualField('Hours').inputValue()).toBe('');
      const [made] = (await app.saved()).entries;
      expect(made).toMatchObject({ projectId: 'p1', note: 'Review', tags: ['a', 'b'], startedAt: Date.parse('2024-03-05T08:00:00Z'), endedAt: Date.parse('2024-03-05T10:00:00Z') });
    },
  },
  {
    name: 'searches, selects a range, duplicates, deletes with undo and keeps locked entries',
    seed: {
      ...seededSet({ lockAfterDays: 7 }),
      entries: [
        noted('a', 'p1', T0 - 1 * hour, 1, 'alpha'),
        noted('b', 'p1', T0 - 2 * hour, 1, 'beta'),
        noted('i', 'p1', T0 - 2.5 * hour, 0.5, 'billed', { invoicedId: 'inv1' }),
        noted('g', 'p1', T0 - 3 * hour, 1, 'gamma', { tags: ['cli'] }),
        noted('d', 'p1', T0 - 4 * hour, 1, 'delta'),
        noted('o', 'p1', T0 - 10 * day, 1, 'old'),
      ],
    },
    hash: 'entries',
    async run(app) {
      const entries = new EntriesPage(app.page);
      await expect.poll(() => entries.shownNotes()).toEqual(['alpha', 'beta', 'billed', 'gamma', 'delta', 'old']);
      await entries.search.fill('CLI');
      await expect.poll(() => entries.shownNotes()).toEqual(['gamma']);
      await entries.search.fill('');
      await expect.poll(() => entries.shownNotes()).toHaveLength(6);

      await entries.checkbox('alpha').click();
      await entries.row('delta').locator('td').nth(1).click({ modifiers: ['Shift'] });
      await expect.poll(() => entries.selectedLine.textContent()).toBe('4 selected · ');
      expect(await entries.checkbox('billed').isChecked()).toBe(false);

      expect(await entries.checkbox('old').isDisabled()).toBe(true);
      expect(await entries.row('old').getByTitle('Delete entry').count()).toBe(0);
      expect(await entries.row('old').getByRole('textbox').count()).toBe(0);

      await entries.row('beta').getByTitle('Duplicate (starts now)').click();
      await expect.poll(() => entries.shownNotes()).toEqual(['beta', 'alpha', 'beta', 'billed', 'gamma', 'delta', 'old']);

      await entries.row('alpha').getByTitle('Delete entry').click();
      await app.shell.expectToast('Delete entry');
      await expect.poll(() => entries.checkbox('alpha').count()).toBe(0);
      await app.shell.toastUndo.click();
      await app.shell.expectToast('Restored.');
      await expect.poll(() => entries.checkbox('alpha').count()).toBe(1);

      await entries.row('gamma').click({ button: 'right' });
      await app.page.getByRole('menuitem', { name: 'Delete entry' }).click();
      await app.shell.expectToast('Deleted entry');
      await expect.poll(() => entries.checkbox('gamma').count()).toBe(0);

      await app.page.getByRole('button', { name: 'Invoice selected Ctrl+I' }).click();
      await expect.poll(() => app.shell.title()).toBe('New Invoice — brevlin — timesheet.db');
      const saved = await app.saved();
      expect(saved.entries.map((e) => e.note).sort()).toEqual(['alpha', 'beta', 'beta', 'billed', 'delta', 'old']);
    },
  },
  {
    name: 'moves the highlighted row with the arrows and deletes it with Delete, not from the search field',
    seed: {
      ...seededSet(),
      entries: [noted('a', 'p1', T0 - hour, 1, 'alpha'), noted('b', 'p1', T0 - 2 * hour, 1, 'beta')],
    },
    hash: 'entries',
    async run(app) {
      const entries = new EntriesPage(app.page);
      await entries.rows.first().waitFor();
      await entries.search.fill('beta');
      await entries.search.press('Backspace');
      await entries.search.press('Delete');
      expect(await entries.search.inputValue()).toBe('bet');
      await entries.search.fill('');
      await expect.poll(() => entries.shownNotes()).toEqual(['alpha', 'beta']);
      await entries.search.blur();
      await app.page.keyboard.press('ArrowDown');
      await app.page.keyboard.press('ArrowDown');
      await app.page.keyboard.press('ArrowDown');
      await expect.poll(() => entries.row('beta').getAttribute('class')).toBe('row-selected');
      expect(await entries.row('alpha').getAttribute('class')).toBeNull();
      await app.page.keyboard.press('Delete');
      await app.shell.expectToast('Deleted entry');
      await expect.poll(() => entries.shownNotes()).toEqual(['alpha']);
      expect((await app.saved()).entries.map((e) => e.note)).toEqual(['alpha']);
    },
  },
  {
    name: 'stops a timer running on a client before deleting the client, and undo brings the time back',
    seed: {
      ...seededSet({ runningTimer: { projectId: 'p3', taskId: null, note: 'side work', startedAt: T0 - 10 * 60_000 } }),
      clients: [
        { id: 'c1', name: 'Acme', email: '', address: '', defaultRate: 80 },
        { id: 'c2', name: 'Side', email: '', address: '', defaultRate: 0 },
      ],
      projects: [
        { id: 'p1', clientId: 'c1', name: 'Site', rate: 80, archived: false },
        { id: 'p3', clientId: 'c2', name: 'Gig', rate: 50, archived: false },
      ],
    },
    hash: 'clients',
    async run(app) {
      const clients = new ClientsPage(app.page);
      await expect.poll(() => app.shell.strip.getAttribute('aria-label')).toBe('Timer running Gig');
      await clients.row('Side').getByTitle('Delete client + its projects, entries and expenses').click();
      await expect.poll(() => app.shell.strip.getAttribute('aria-label')).toBe('No timer running');
      await app.shell.expectToast('Delete client + its projects, entries and expenses');
      const deleted = await app.saved();
      expect(deleted.clients.map((c) => c.name)).toEqual(['Acme']);
      expect(deleted.entries ?? []).toEqual([]);
      expect(deleted.settings.runningTimer ?? null).toBeNull();
      await app.shell.toastUndo.click();
      await expect.poll(() => clients.row('Side').count()).toBe(1);
      const restored = await app.saved();
      expect(restored.entries.map((e) => [e.projectId, e.note])).toEqual([['p3', 'side work']]);
      expect(await app.shell.strip.getAttribute('aria-label')).toBe('No timer running');
    },
  },
];
