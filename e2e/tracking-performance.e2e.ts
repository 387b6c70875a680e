// With the benchmark data set (30,000 entries, 3,000 calendar events) and 6,000 timeline
// blocks on one day in the real database, the timeline draws the day within one frame's
// budget of script time.
import { execFileSync } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { largeDataSet } from '../ui/model/testing/largeDataSet';
import { openNative, type NativeApp } from './support/modes';
import type { SeedSet } from './support/seed';
import { ShellPage } from './support/shellPage';
import { bestOf, installTimings, pressAndTime } from './support/timings';
import { TimelinePage } from './support/views/timelinePage';

const frameBudgetMs = 16;
/** Wednesday 11 June 2025, 10:00 in Berlin: inside the two years the data set covers. */
const clock = Date.parse('2025-06-11T08:00:00Z');
const dayStart = Date.parse('2025-06-10T22:00:00Z');
let app: NativeApp;

/** 6,000 blocks of the sampler's form on the clock's day, written straight into `items`. */
function insertBlocks(dbPath: string): void {
  const rows: string[] = [];
  for (let i = 0; i < 6_000; i++) {
    const at = dayStart + 600_000 + i * 14_000;
    const id = `tl${at}_${at % 100_000}`;
    const data = JSON.stringify({ app: `App ${i % 12}`, endedAt: at + 13_000, id, startedAt: at, title: `Window title number ${i} of a long working day` });
    rows.push(`('timeline','${id}',9999,'${data}')`);
  }
  execFileSync('sqlite3', [dbPath], { input: `INSERT INTO items (collection,id,seq,data) VALUES ${rows.join(',')};` });
}

beforeAll(async () => {
  const db = largeDataSet();
  db.settings.onboarded = true;
  db.settings.timelineEnabled = true;
  app = await openNative(db as unknown as SeedSet, { clockAt: new Date(clock) }, 'today');
  insertBlocks(app.harness.dbPath);
  await app.page.reload();
  await new ShellPage(app.page).waitLoaded();
  await app.page.locator('.headrow .big').waitFor();
  await app.page.waitForTimeout(1_000);
  await installTimings(app.page, ['keydown', 'click']);
}, 120_000);

afterAll(async () => {
  await app?.stop();
});

describe('30,000 entries, 3,000 events and 6,000 blocks on one day', () => {
  it('draws the day’s blocks within a frame, drawing only the rows in view', async () => {
    const timeline = new TimelinePage(app.page);
    const draw: number[] = [];
    for (let round = 0; round < 8; round++) {
      draw.push(await pressAndTime(app.page, 'Control+6'));
      await timeline.rows.first().waitFor();
      await app.page.keyboard.press('Control+1');
      await app.page.locator('.headrow .big').waitFor();
    }
    await app.page.keyboard.press('Control+6');
    await expect.poll(() => timeline.summary.textContent()).toBe('Private, on-device — 21.7h captured today · 6000 blocks');
    expect(await timeline.rows.count()).toBeLessThan(60);
    expect(bestOf('timeline, draw', draw)).toBeLessThan(frameBudgetMs);
  });
});
