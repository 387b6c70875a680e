// With 30,000 entries the Today view and the entries list must draw, and answer a keystroke in
// the search field, within one frame's budget of script time, against the real database.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { largeDataSet } from '../ui/model/testing/largeDataSet';
import { openNative, type NativeApp } from './support/modes';
import type { SeedSet } from './support/seed';
import { ShellPage } from './support/shellPage';
import { EntriesPage } from './support/views/entriesPage';
import { bestOf as report, installTimings, pressAndTime as pressAndTimeOn } from './support/timings';
import { T0 } from './support/views/flows';

const pressAndTime = (key: string) => pressAndTimeOn(app.page, key);

const frameBudgetMs = 16;
let app: NativeApp;

beforeAll(async () => {
  const db = largeDataSet();
  db.settings.onboarded = true;
  app = await openNative(db as unknown as SeedSet, { clockAt: new Date(T0) }, 'today');
  const shell = new ShellPage(app.page);
  await shell.waitLoaded();
  await app.page.locator('.headrow .big').waitFor();
  // Let the idle work after the load run.
  await app.page.waitForTimeout(1_000);
  await installTimings(app.page);
}, 120_000);

afterAll(async () => {
  await app?.stop();
});

describe('30,000 entries', () => {
  it('draws Today and the entries list within a frame, drawing only the rows in view', async () => {
    const entries = new EntriesPage(app.page);
    const today: number[] = [];
    const list: number[] = [];
    for (let round = 0; round < 12; round++) {
      list.push(await pressAndTime('Control+2'));
      await entries.rows.first().waitFor();
      today.push(await pressAndTime('Control+1'));
      await app.page.locator('.headrow .big').waitFor();
    }
    expect(report('Today, draw', today)).toBeLessThan(frameBudgetMs);
    expect(report('entries list, draw', list)).toBeLessThan(frameBudgetMs);
    await app.page.keyboard.press('Control+2');
    expect(await entries.rows.count()).toBeLessThan(60);
    // Scrolled to the end, the oldest entries are the ones drawn.
    await app.page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    await expect.poll(() => entries.rows.last().getAttribute('data-row')).toBe('29999');
    await app.page.evaluate(() => window.scrollTo(0, 0));
    await expect.poll(() => entries.rows.first().getAttribute('data-row')).toBe('0');
  });

  it('answers keystrokes in the search field on Today and in the entries list within a frame', async () => {
    const entries = new EntriesPage(app.page);
    const keys = ['c', 'l', 'i', 'e', 'n', 't', ...Array<string>(6).fill('Backspace')];
    await app.page.keyboard.press('Control+1');
    await entries.search.click();
    const onToday: number[] = [];
    for (const key of keys) onToday.push(await pressAndTime(key));
    await app.page.keyboard.press('Control+2');
    await entries.search.click();
    const onList: number[] = [];
    for (const key of keys) onList.push(await pressAndTime(key));
    expect(report('Today, keystroke', onToday)).toBeLessThan(frameBudgetMs);
    expect(report('entries list, keystroke', onList)).toBeLessThan(frameBudgetMs);
    expect(await entries.rows.count()).toBeGreaterThan(0);
  });
});
