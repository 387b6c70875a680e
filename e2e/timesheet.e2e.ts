// The timesheet: hours logged in an empty cell, a filled cell handing over to the entries, and
// a calendar file imported and one of its meetings logged; as a plain page and against the
// database.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { useBothModes } from './support/bothModes';
import { repoRoot } from './support/paths';
import { entry, seededSet, type SeedEntry, type SeedSet } from './support/seed';
import { ShellPage } from './support/shellPage';
import { T0 } from './support/views/flows';
import { TimesheetPage } from './support/views/timesheetPage';

const hour = 3_600_000;
/** Local dates as the page (en-US, Berlin) writes them. */
const berlinDate = (iso: string) => new Date(`${iso}T12:00:00Z`).toLocaleDateString('en-US', { timeZone: 'Europe/Berlin' });
const googleExport = readFileSync(join(repoRoot, 'ui', 'tracking', 'timesheet', 'testing', 'google-calendar.ics'));

interface Stored {
  entries: SeedEntry[];
  events: { id: string; title: string; start: number; end: number }[];
}

interface Mode {
  name: string;
  open(seed: SeedSet): Promise<{ page: Page; saved(): Promise<Stored> }>;
}

const open = useBothModes();

const modes: Mode[] = [
  {
    name: 'in the browser',
    async open(seed) {
      const plain = await open.plain(seed, { clockAt: new Date(T0) }, 'timesheet');
      const shell = new ShellPage(plain.page);
      return {
        page: plain.page,
        async saved() {
          await plain.page.waitForTimeout(400);
          return (await shell.browserDataSet()) as unknown as Stored;
        },
      };
    },
  },
  {
    name: 'against the database',
    async open(seed) {
      const native = await open.native(seed, { clockAt: new Date(T0) }, 'timesheet');
      return {
        page: native.page,
        async saved() {
          await native.page.waitForTimeout(600);
          return native.harness.storedDataSet() as unknown as Stored;
        },
      };
    },
  },
];

for (const mode of modes) {
  describe(`timesheet ${mode.name}`, () => {
    it('logs hours in an empty cell and hands a filled cell over to the entries', async () => {
      const { page, saved } = await mode.open({ ...seededSet(), entries: [entry('e1', 'p1', T0 - 24 * hour, 1.25)] });
      const shell = new ShellPage(page);
      await shell.waitLoaded();
      const sheet = new TimesheetPage(page);
      await expect.poll(() => sheet.weekLabel.textContent()).toBe('Jun 8 – Jun 14');
      expect(await sheet.rows.locator('td').first().textContent()).toBe('Acme · Site');
      await sheet.cell(berlinDate('2026-06-11'), 'empty').click();
      await sheet.hours.fill('1.5');
      await sheet.note.fill('Review');
      await sheet.note.press('Enter');
      await shell.expectToast(`Logged 1.5h on ${berlinDate('2026-06-11')}.`);
      expect(await sheet.footer.locator('td').allTextContents()).toEqual(['Weekly total', '', '1.25', '', '1.5', '', '', '']);
      expect(await page.getByText('Week total: 2.75h').count()).toBe(1);
      const made = (await saved()).entries.find((e) => e.note === 'Review')!;
      expect([made.startedAt, made.endedAt]).toEqual([Date.parse('2026-06-11T07:00:00Z'), Date.parse('2026-06-11T08:30:00Z')]);

      await sheet.cell(berlinDate('2026-06-09'), 'filled').press('Enter');
      await expect.poll(() => shell.title()).toBe('Time Entries — brevlin — timesheet.db');
      expect(await shell.toastText()).toBe('That cell already has time. Edit or delete its entries in Time Entries.');
    });

    it('imports a calendar export once and logs a meeting from it', async () => {
      const { page, saved } = await mode.open(seededSet());
      const shell = new ShellPage(page);
      await shell.waitLoaded();
      const sheet = new TimesheetPage(page);
      await sheet.importIcs('work.ics', googleExport);
      await shell.expectToast('Imported 4 calendar events.');
      await expect.poll(() => sheet.calendarEvents()).toEqual([
        'Mon 10:00 AMWeekly planning0.5h→ log',
        'Tue 03:00 PMQ2 review, budget; hiring1.3h→ log',
        'Fri 12:00 AMWorkshop day – Café Zürich24.0h→ log',
      ]);
      await sheet.importIcs('work.ics', googleExport);
      await page.waitForTimeout(100);
      expect((await saved()).events.map((e) => e.title)).toEqual(['Weekly planning', 'Workshop day – Café Zürich', 'Q2 review, budget; hiring']);

      await sheet.calendarPanel.locator('.calendar-event', { hasText: 'Q2 review' }).getByRole('button', { name: '→ log' }).click();
      expect(await sheet.hours.inputValue()).toBe('1.25');
      expect(await sheet.note.inputValue()).toBe('Calendar: Q2 review, budget; hiring');
      await sheet.logButton.click();
      await shell.expectToast(`Logged 1.25h on ${berlinDate('2026-06-09')}.`);
      const [made] = (await saved()).entries;
      expect(made).toMatchObject({ projectId: 'p1', note: 'Calendar: Q2 review, budget; hiring', startedAt: Date.parse('2026-06-09T07:00:00Z'), endedAt: Date.parse('2026-06-09T08:15:00Z') });
    });
  });
}
