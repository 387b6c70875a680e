// With the benchmark data set (30,000 entries over two years, 250 projects), the reports view
// recomputes and redraws a change of range to all time and back within one frame's budget of
// script time, and writes each export of all of it within half a second, against the real
// database.
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openLargeSet } from './support/largeSet';
import type { NativeApp } from './support/modes';
import { ShellPage } from './support/shellPage';
import { bestOf, timeAction } from './support/timings';
import { T0 } from './support/views/flows';
import { ReportsPage } from './support/views/reportsPage';
import { useWorkFolder } from './support/workFolder';

const frameBudgetMs = 16;
const exportBudgetMs = 500;
let app: NativeApp;
const work = useWorkFolder('reports-perf');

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

  it('writes the CSV and the workbook of all 30,000 entries within half a second of script each', async () => {
    const reports = new ReportsPage(app.page);
    await reports.from.fill('2024-01-01');
    await expect.poll(() => reports.summary.textContent()).toMatch(/ · 30000 entries · /);
    for (const [label, file] of [['↧ Export CSV', 'report.csv'], ['↧ Export XLS', 'report.xls']] as const) {
      const runs: number[] = [];
      for (let round = 0; round < 3; round++) {
        const download = await new ShellPage(app.page).download(async () => runs.push(await timeAction(app.page, () => reports.exportButton(label).click())));
        await download.saveAs(work.file(file));
      }
      expect(bestOf(`reports, ${label}`, runs)).toBeLessThan(exportBudgetMs);
    }
    // What was timed is the whole export: a header and a record for each of the 30,000 entries,
    // and a whole workbook.
    expect(readFileSync(work.file('report.csv'), 'utf8').trimEnd().split('\n')).toHaveLength(30_001);
    expect(readFileSync(work.file('report.xls'), 'utf8').trimEnd()).toMatch(/<\/Workbook>$/);
  });
});
