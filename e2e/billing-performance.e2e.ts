// With the benchmark data set, the expenses list of 2,000 expenses draws within one frame's
// budget of script time, and the accounting export of 300 invoices builds its file within
// 50 ms, against the real database.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { largeDataSet } from '../ui/model/testing/largeDataSet';
import { openNative, type NativeApp } from './support/modes';
import type { SeedSet } from './support/seed';
import { ShellPage } from './support/shellPage';
import { bestOf, installTimings, timeAction } from './support/timings';
import { T0 } from './support/views/flows';

const frameBudgetMs = 16;
const exportBudgetMs = 50;
let app: NativeApp;
let shell: ShellPage;

beforeAll(async () => {
  const db = largeDataSet();
  db.settings.onboarded = true;
  app = await openNative(db as unknown as SeedSet, { clockAt: new Date(T0) }, 'today');
  shell = new ShellPage(app.page);
  await shell.waitLoaded();
  await app.page.locator('.headrow .big').waitFor();
  // Let the idle work after the load run.
  await app.page.waitForTimeout(1_000);
  await installTimings(app.page, ['keydown', 'click']);
}, 120_000);

afterAll(async () => {
  await app?.stop();
});

describe('billing with the benchmark data set', () => {
  it('draws the expenses list within a frame, drawing only the rows in view', async () => {
    const rows = app.page.locator('table.grid tbody tr[data-row]');
    const draws: number[] = [];
    for (let round = 0; round < 10; round++) {
      await app.page.keyboard.press('Control+1');
      await app.page.locator('.headrow .big').waitFor();
      // From the keyboard: a pointer click also times the browser's own hit testing and focus.
      await shell.navItem('Expenses').focus();
      draws.push(await timeAction(app.page, () => app.page.keyboard.press('Enter')));
      await rows.first().waitFor();
    }
    expect(bestOf('expenses list, draw', draws)).toBeLessThan(frameBudgetMs);
    expect(await rows.count()).toBeLessThan(60);
    expect(await app.page.locator('.headrow .sub').textContent()).toMatch(/^\d+ unbilled · /);
    // Scrolled to the end, the first expense added is drawn last.
    await app.page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    await expect.poll(() => rows.last().getAttribute('data-row')).toBe('1999');
    expect(await rows.last().locator('td').nth(1).textContent()).toBe('Expense 0');
  });

  it('builds the accounting CSV of every invoice within 50 ms', async () => {
    await shell.navItem('Invoices').click();
    const button = app.page.getByRole('button', { name: '↧ Export for Xero (CSV)' });
    const runs: number[] = [];
    for (let round = 0; round < 8; round++) {
      const download = await shell.download(async () => runs.push(await timeAction(app.page, () => button.click())));
      expect(download.suggestedFilename()).toBe('brevlin-xero-invoices-2026-06-10.csv');
    }
    // The click spans building the file, offering it and the toast.
    expect(bestOf('accounting CSV, build and offer', runs)).toBeLessThan(exportBudgetMs);
    await shell.expectToast(/^Exported \d+ invoice\(s\), \d+ row\(s\)\./);
  });
});
