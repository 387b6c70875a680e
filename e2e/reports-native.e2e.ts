// The reports view against the native side: presets reach timesheet.db, and "↧ PDF / print"
// hands the report to save_invoice, whose file Chromium prints to PDF for pdftotext to read.
import { readFileSync, rmSync } from 'node:fs';
import { afterEach, describe, expect, it } from 'vitest';
import { openNative, type NativeApp } from './support/modes';
import { printedPdfText } from './support/pdfText';
import { hostileNames, reportSet } from './support/reports/reportSeed';
import { reportsOn, type ReportsApp } from './support/reports/reportsOn';
import { T0 } from './support/views/flows';

let app: NativeApp | null = null;
const written: string[] = [];

afterEach(async () => {
  await app?.stop();
  app = null;
  for (const path of written.splice(0)) rmSync(path, { recursive: true, force: true });
});

async function openReports(): Promise<ReportsApp> {
  app = await openNative(reportSet(), { clockAt: new Date(T0) }, 'reports', { fakeOpener: true });
  return reportsOn(app);
}

describe('reports against the database', () => {
  it('keeps a saved preset in timesheet.db', async () => {
    const { reports, shell } = await openReports();
    await reports.setRange('2026-06-02', '2026-06-03');
    await reports.saveRange.click();
    await reports.presetName.fill('Early June');
    await reports.presetName.press('Enter');
    await shell.expectToast('Preset "Early June" saved.');
    await expect
      .poll(() => (app!.harness.storedDataSet().savedReports as { name: string; from: string; to: string }[] | undefined)?.map((r) => [r.name, r.from, r.to]))
      .toEqual([['Early June', '2026-06-02', '2026-06-03']]);
  });

  it('opens the printable report through save_invoice, and it prints to PDF with the range, totals and projects', async () => {
    const { reports, shell } = await openReports();
    await reports.exportButton('↧ PDF / print').click();
    await shell.expectToast('Report opened in browser — print or save as PDF.');
    await expect.poll(() => app!.harness.openedTargets().length).toBe(1);
    const [path] = app!.harness.openedTargets();
    written.push(path!);
    expect(readFileSync(path!, 'utf8')).toContain('<title>brevlin report 2026-06-01 → 2026-06-10</title>');

    const text = await printedPdfText(app!.context, path!);
    expect(text).toContain('2026-06-01 → 2026-06-10');
    expect(text).toContain('Total: 9.08h · Unbilled: 5 entries ($397.5)');
    for (const name of ['Site', hostileNames.cdata, hostileNames.script, hostileNames.code]) expect(text).toContain(name);
  });
});
