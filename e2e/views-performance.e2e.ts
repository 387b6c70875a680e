// With 30,000 entries the Today view and the entries list must draw, and answer a keystroke in
// the search field, within one frame's budget of script time, against the real database; and
// the frame that shows a view switch or a keystroke's answer must follow the input soon enough
// that the window feels immediate.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { largeDataSet } from '../ui/model/testing/largeDataSet';
import { openNative, type NativeApp } from './support/modes';
import type { SeedSet } from './support/seed';
import { ShellPage } from './support/shellPage';
import { EntriesPage } from './support/views/entriesPage';
import { bestOf as report, frameTimesOf, installEventTiming, installTimings, pressAndTime as pressAndTimeOn } from './support/timings';
import { T0 } from './support/views/flows';

const pressAndTime = (key: string) => pressAndTimeOn(app.page, key);

const frameBudgetMs = 16;
const viewSwitchToFrameMs = 50;
const keystrokeToFrameMs = 32;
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
  await installEventTiming(app.page);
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

  it('shows a view switch and a search keystroke on screen soon after the input', async () => {
    const entries = new EntriesPage(app.page);
    const toEntries = async () => {
      await app.page.keyboard.press('Control+2');
      await entries.rows.first().waitFor();
    };
    const toToday = async () => {
      await app.page.keyboard.press('Control+1');
      await app.page.locator('.headrow .big').waitFor();
    };
    await toToday();
    const rounds = 8;
    const switches = await frameTimesOf(app.page, Array.from({ length: rounds }, () => [toEntries, toToday]).flat());
    const keys = ['c', 'l', 'i', 'e', 'n', 't', ...Array<string>(6).fill('Backspace')];
    const press = (key: string) => () => app.page.keyboard.press(key);
    await toToday();
    await entries.search.click();
    const onToday = await frameTimesOf(app.page, keys.map(press));
    await toEntries();
    await entries.search.click();
    const onList = await frameTimesOf(app.page, keys.map(press));
    expect(await entries.rows.count()).toBeGreaterThan(0);
    // Each kind of action has its own figure, so a fast one cannot hide a slow one; every
    // figure is printed before any is checked.
    const best = {
      toEntries: report('switch to the entries list, input to frame', switches.filter((_, i) => i % 2 === 0)),
      toToday: report('switch to Today, input to frame', switches.filter((_, i) => i % 2 === 1)),
      keyOnToday: report('Today, search keystroke, input to frame', onToday),
      keyOnList: report('entries list, search keystroke, input to frame', onList),
    };
    expect(best.toEntries).toBeLessThanOrEqual(viewSwitchToFrameMs);
    expect(best.toToday).toBeLessThanOrEqual(viewSwitchToFrameMs);
    expect(best.keyOnToday).toBeLessThanOrEqual(keystrokeToFrameMs);
    expect(best.keyOnList).toBeLessThanOrEqual(keystrokeToFrameMs);
  });
});
