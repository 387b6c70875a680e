// With the benchmark data set (30,000 entries over two years, 250 projects), the reports view
// recomputes and redraws a change of range to all time and back within one frame's budget of
// script time, against the real database.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openLargeSet } from './support/largeSet';
import type { NativeApp } from './support/modes';
import { bestOf, timeAction } from './support/timings';
import { T0 } from './support/views/flows';
import { ReportsPage } from './support/views/reportsPage';

const frameBudgetMs = 16;
let app: NativeApp;

beforeAll(async () => {
  app = await openLargeSet({
    clockAt: T0,
    view: 'reports',
    ready: (page) => new ReportsPage(page).summary.waitFor(),
    timed: ['input', 'change', 'click'],
  });
}, 120_000);

afterAll(async () => {
  await app?.stop();
});

describe('reports with the benchmark data set', () => {
  it('changes the range to all time and back within a frame', async () => {
    const reports = new ReportsPage(app.page);
    const thisMonth = app.page.getByRole('button', { name: 'This month', exact: true });
    const allTime: number[] = [];
    const back: number[] = [];
    for (let round = 0; round < 20; round++) {
      allTime.push(await timeAction(app.page, () => reports.from.fill('2024-01-01')));
      await expect.poll(() => reports.summary.textContent()).toMatch(/ · 30000 entries · /);
      back.push(await timeAction(app.page, () => thisMonth.click()));
      await expect.poll(() => reports.from.inputValue()).toBe('2026-06-01');
    }
    expect(bestOf('reports, to all time', allTime)).toBeLessThan(frameBudgetMs);
    expect(bestOf('reports, back to this month', back)).toBeLessThan(frameBudgetMs);
    // All time is a bar for each of its 892 days and a wedge for each of the 250 projects.
    await reports.from.fill('2024-01-01');
    expect(await reports.dayBarCount()).toBe(892);
    const wedges = await app.page.locator('svg[aria-label="Hours by project"] path').evaluateAll((paths) => paths.reduce((n, p) => n + (p.getAttribute('d') ?? '').split('M').length - 1, 0));
    expect(wedges).toBe(250);
    expect(await app.page.locator('svg[aria-label="Hours by project"] desc').textContent()).toMatch(/^Project \d+ — [\d.]+h, /);
  });
});
