// With the benchmark data set, the invoice builder answers an option change with 3,000 picked
// entries, the invoices list of 300 invoices with the 60 recurring templates below it redraws,
// and the list of 300 estimates draws, within one frame's budget of script time, against the
// real database.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openLargeSet } from './support/largeSet';
import type { NativeApp } from './support/modes';
import { ShellPage } from './support/shellPage';
import { EntriesPage } from './support/views/entriesPage';
import { T0 } from './support/views/flows';
import { InvoicesPage } from './support/views/invoicesPage';
import { bestOf as report, timeAction } from './support/timings';

const frameBudgetMs = 16;
const picked = 3_000;
let app: NativeApp;

beforeAll(async () => {
  app = await openLargeSet({
    clockAt: T0,
    view: 'entries',
    adjust(db) {
      db.settings.lockAfterDays = 0;
      db.settings.stripeLink = 'https://pay.example.com';
      db.settings.upiLink = 'upi://pay?pa=studio@bank';
      // The newest 3,000 entries, all of one client, unbilled: the ones the test picks.
      const project = db.projects.find((p) => p.clientId === 'c0')!;
      const newest = [...db.entries].sort((a, b) => b.startedAt - a.startedAt).slice(0, picked);
      newest.forEach((entry, i) => Object.assign(entry, { projectId: project.id, billable: true, invoicedId: null, note: `bulk ${i}` }));
    },
    ready: (page) => new EntriesPage(page).rows.first().waitFor(),
    timed: ['keydown', 'input', 'click'],
    harness: { fakeOpener: true },
  });
}, 120_000);

afterAll(async () => {
  await app?.stop();
});

describe('invoices with the benchmark data set', () => {
  it('the builder answers an option change with 3,000 picked entries within a frame', async () => {
    const entries = new EntriesPage(app.page);
    await entries.search.fill('bulk');
    await expect.poll(() => entries.rows.first().locator('input[type=checkbox]').getAttribute('aria-label')).toBe('Select bulk 0');
    await entries.rows.first().locator('input[type=checkbox]').check();
    // The row at the end is found by its place in the list, not as the last row drawn, and
    // clicked where it stands: the windowed list redraws whenever the page scrolls, so a pointer
    // click that first scrolls its target into view can land on another row.
    const endBox = app.page.locator(`tr[data-row="${picked - 1}"] input[type=checkbox]`);
    await expect
      .poll(async () => {
        await app.page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
        return endBox.count();
      })
      .toBe(1);
    await endBox.dispatchEvent('click', { shiftKey: true });
    await expect.poll(() => entries.selectedLine.textContent()).toBe(`${picked} selected · `);
    await app.page.getByRole('button', { name: /^Invoice selected/ }).click();
    const view = new InvoicesPage(app.page);
    await expect.poll(() => view.builderSub.textContent()).toMatch(new RegExp(`from ${picked} selected entries$`));

    const tax = app.page.getByLabel('Tax percent');
    await tax.click();
    const keys: number[] = [];
    for (const key of ['End', 'Backspace', '5', 'Backspace', '8', 'Backspace', '0', 'Backspace', '8']) {
      keys.push(await timeAction(app.page, () => app.page.keyboard.press(key)));
    }
    const stripe = app.page.getByLabel('Omit Stripe link on this invoice');
    const clicks: number[] = [];
    for (let i = 0; i < 8; i++) clicks.push(await timeAction(app.page, () => stripe.click()));
    expect(report('builder, tax keystroke', keys)).toBeLessThan(frameBudgetMs);
    expect(report('builder, option click', clicks)).toBeLessThan(frameBudgetMs);
  });

  it('the invoices list of 300 invoices and the recurring section redraw within a frame', async () => {
    const view = new InvoicesPage(app.page);
    const search = new EntriesPage(app.page).search;
    await search.fill('');
    const draws: number[] = [];
    for (let round = 0; round < 10; round++) {
      await app.page.keyboard.press('Control+1');
      await app.page.locator('.headrow .big').waitFor();
      draws.push(await timeAction(app.page, () => app.page.keyboard.press('Control+4')));
      await view.page.locator('table.grid tbody tr[data-row]').first().waitFor();
    }
    await search.click();
    const keys: number[] = [];
    for (const key of ['c', 'l', 'i', 'Backspace', 'Backspace', 'Backspace']) keys.push(await timeAction(app.page, () => app.page.keyboard.press(key)));
    expect(report('invoices list, draw', draws)).toBeLessThan(frameBudgetMs);
    expect(report('invoices list, search keystroke', keys)).toBeLessThan(frameBudgetMs);
    // Only the rows in view are drawn; scrolled to the end, the oldest invoice is.
    const drawn = app.page.locator('table.grid tbody tr[data-row]');
    expect(await drawn.count()).toBeLessThan(60);
    await app.page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    await expect.poll(() => drawn.last().getAttribute('data-row')).toBe('299');
    expect(await app.page.locator('table.recurring tbody tr').count()).toBe(60);
  });

  it('the estimates list of 300 estimates draws within a frame', async () => {
    const shell = new ShellPage(app.page);
    const draws: number[] = [];
    for (let round = 0; round < 10; round++) {
      await app.page.keyboard.press('Control+1');
      await app.page.locator('.headrow .big').waitFor();
      // Reached from the keyboard like the invoices list: the estimates item has no shortcut of
      // its own, so Enter on the focused item opens it.
      await shell.navItem('Estimates').focus();
      draws.push(await timeAction(app.page, () => app.page.keyboard.press('Enter')));
      await app.page.locator('table.grid tbody tr[data-row]').first().waitFor();
    }
    expect(report('estimates list, draw', draws)).toBeLessThan(frameBudgetMs);
    expect(await app.page.locator('table.grid tbody tr[data-row]').first().locator('td').first().textContent()).toBe('EST-2025-300');
  });
});
