// With the benchmark data set (30,000 entries, 3,000 calendar events) and 6,000 timeline
// blocks on one day in the real database, the timesheet draws and changes the week, and the
// timeline draws the day and refreshes it every 5 seconds, within one frame's budget of
// script time; the refresh keeps the reader's place and ticks.
import { execFileSync } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openLargeSet } from './support/largeSet';
import type { NativeApp } from './support/modes';
import { threadClock } from './support/threadTime';
import { bestOf, drawn, pressAndTime, timeAction } from './support/timings';
import { takeRefreshClock, timeNextRefresh } from './support/views/timelineRefresh';
import { TimelinePage } from './support/views/timelinePage';
import { TimesheetPage } from './support/views/timesheetPage';

const frameBudgetMs = 16;
/** Wednesday 11 June 2025, 10:00 in Berlin: inside the two years the data set covers. */
const clock = Date.parse('2025-06-11T08:00:00Z');
const dayStart = Date.parse('2025-06-10T22:00:00Z');
const blockCount = 6_000;
const blockAt = (i: number) => dayStart + 600_000 + i * 14_000;
const blockId = (i: number) => `tl${blockAt(i)}_${blockAt(i) % 100_000}`;
let app: NativeApp;

// The application may be writing to the database meanwhile: the shell waits for its lock as the
// application's own connections do, where it failed at once with "database is locked".
const sqlite = (input: string) => execFileSync('sqlite3', ['-cmd', '.timeout 10000', app.harness.dbPath], { input });

/** 6,000 blocks of the sampler's form on the clock's day, written straight into `items`. */
function insertBlocks(): void {
  const rows: string[] = [];
  for (let i = 0; i < blockCount; i++) {
    const at = blockAt(i);
    const data = JSON.stringify({ app: `App ${i % 12}`, endedAt: at + 13_000, id: blockId(i), startedAt: at, title: `Window title number ${i} of a long working day` });
    rows.push(`('timeline','${blockId(i)}',9999,'${data}')`);
  }
  sqlite(`INSERT INTO items (collection,id,seq,data) VALUES ${rows.join(',')};`);
}

/** The sampler's longer last block: the latest end moves on, so the next refresh takes the set. */
function extendLastBlock(ms: number): void {
  sqlite(`UPDATE items SET data = json_set(data, '$.endedAt', json_extract(data, '$.endedAt') + ${ms}) WHERE collection = 'timeline' AND id = '${blockId(blockCount - 1)}';`);
}

beforeAll(async () => {
  app = await openLargeSet({
    clockAt: clock,
    view: 'today',
    adjust(db) {
      db.settings.timelineEnabled = true;
    },
    async prepare(opened) {
      app = opened;
      insertBlocks();
      await opened.page.reload();
    },
    ready: (page) => page.locator('.headrow .big').waitFor(),
    timed: ['keydown', 'click'],
  });
}, 120_000);

afterAll(async () => {
  await app?.stop();
});

describe('30,000 entries, 3,000 events and 6,000 blocks on one day', () => {
  it('draws the week grid and changes the week within a frame', async () => {
    const sheet = new TimesheetPage(app.page);
    const draw: number[] = [];
    const weeks: number[] = [];
    for (let round = 0; round < 12; round++) {
      draw.push(await pressAndTime(app.page, 'Control+5'));
      await sheet.rows.first().waitFor();
      await drawn(app.page);
      weeks.push(await timeAction(app.page, () => app.page.getByRole('button', { name: '◀ Prev' }).click()));
      await drawn(app.page);
      weeks.push(await timeAction(app.page, () => app.page.getByRole('button', { name: 'Next ▶' }).click()));
      // Hundreds of lines in the week, a screenful of them drawn.
      expect(await sheet.rows.count()).toBeLessThan(60);
      expect(await sheet.footer.locator('td').first().textContent()).toBe('Weekly total');
      await app.page.keyboard.press('Control+1');
      await app.page.locator('.headrow .big').waitFor();
      await drawn(app.page);
    }
    expect(bestOf('timesheet, draw', draw)).toBeLessThan(frameBudgetMs);
    expect(bestOf('timesheet, change of week', weeks)).toBeLessThan(frameBudgetMs);
  });

  it('draws the day’s blocks within a frame, drawing only the rows in view', async () => {
    const timeline = new TimelinePage(app.page);
    const draw: number[] = [];
    for (let round = 0; round < 8; round++) {
      draw.push(await pressAndTime(app.page, 'Control+6'));
      await timeline.rows.first().waitFor();
      await app.page.keyboard.press('Control+1');
      await app.page.locator('.headrow .big').waitFor();
      await drawn(app.page);
    }
    await app.page.keyboard.press('Control+6');
    await expect.poll(() => timeline.summary.textContent()).toBe('Private, on-device — 21.7h captured today · 6000 blocks');
    expect(await timeline.rows.count()).toBeLessThan(60);
    expect(bestOf('timeline, draw', draw)).toBeLessThan(frameBudgetMs);
  });

  it('refreshes within a frame, keeping the scroll position and the ticks', async () => {
    const timeline = new TimelinePage(app.page);
    await app.page.keyboard.press('Control+6');
    await timeline.rows.first().waitFor();
    // Deep in the day, with a block ticked.
    await app.page.evaluate(() => window.scrollTo(0, 60_000));
    await expect.poll(() => timeline.rows.first().getAttribute('data-row')).not.toBe('0');
    // The list measures its rows after the browser's layout: its place is read once it has settled.
    const place = async () => [await app.page.evaluate(() => window.scrollY), await timeline.rows.first().getAttribute('data-row')] as const;
    let last = '';
    await expect
      .poll(async () => {
        const now = JSON.stringify(await place());
        const settled = now === last;
        last = now;
        return settled;
      })
      .toBe(true);
    const [scrollY, firstDrawn] = await place();
    const ticked = timeline.rows.nth(8).locator('input[type=checkbox]');
    await ticked.dispatchEvent('click');
    expect(await ticked.isChecked()).toBe(true);
    await takeRefreshClock(app.page);
    const threadMs = await threadClock(app.page);
    const moved: number[] = [];
    const kept: number[] = [];
    const otherSteps: number[] = [];
    const summaries = new Set<string | null>();
    for (let round = 0; round < 6; round++) {
      const before = await timeline.summary.textContent();
      // 0.1 h more each time: the summary shows that the refresh took the set.
      extendLastBlock(360_000);
      const taken = await timeNextRefresh(app.page, threadMs);
      const after = await timeline.summary.textContent();
      expect(after).not.toBe(before);
      summaries.add(after);
      // Nothing has moved since: the next refresh leaves the set as it is.
      const still = await timeNextRefresh(app.page, threadMs);
      expect(await timeline.summary.textContent()).toBe(after);
      moved.push(taken.refresh);
      kept.push(still.refresh);
      otherSteps.push(...taken.quiet, ...still.quiet);
      expect(await app.page.evaluate(() => window.scrollY)).toBe(scrollY);
      expect(await timeline.rows.first().getAttribute('data-row')).toBe(firstDrawn);
      expect(await ticked.isChecked()).toBe(true);
    }
    expect(summaries.size).toBe(6);
    bestOf('timeline, a quarter second without a refresh', otherSteps);
    expect(bestOf('timeline, refresh that takes a moved timeline', moved)).toBeLessThan(frameBudgetMs);
    expect(bestOf('timeline, refresh with nothing moved', kept)).toBeLessThan(frameBudgetMs);
  }, 120_000);
});
