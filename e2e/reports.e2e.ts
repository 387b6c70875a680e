// The reports view as a plain page: a range, presets with undo, the figures, and each export
// read back by the tools a user opens it with.
import { describe, expect, it } from 'vitest';
import { usePlainSite } from './support/plainSite';
import { printedPdfText } from './support/pdfText';
import { libreOfficeCsv, pythonCsvRows, typedCsvCells } from './support/reports/peers';
import { hostileNames, reportSet } from './support/reports/reportSeed';
import { reportsOn, type ReportsApp } from './support/reports/reportsOn';
import { T0 } from './support/views/flows';
import { useWorkFolder } from './support/workFolder';

const plain = usePlainSite({ failOnPageErrors: true });
const work = useWorkFolder('reports');

const openReports = async (): Promise<ReportsApp> => reportsOn(await plain.open(reportSet(), { clockAt: new Date(T0) }, 'reports'));

const projectRows = [
  ['Site', 'Acme', '4h', '100%', '5.00', '$300'],
  [hostileNames.cdata, 'Acme', '—', '', '1.50', '$75'],
  [hostileNames.script, 'Beta & <Co>', '—', '', '0.75', '$60'],
  [hostileNames.digits, 'Beta & <Co>', '—', '', '0.33', '$2.5'],
  [hostileNames.code, 'Beta & <Co>', '—', '', '1.00', '$10'],
  [hostileNames.control, 'Beta & <Co>', '—', '', '0.50', '$10'],
];

describe('reports in the browser', () => {
  it('summarises this month, follows a picked range and keeps its figures in step', async () => {
    const { reports } = await openReports();
    expect([await reports.from.inputValue(), await reports.to.inputValue()]).toEqual(['2026-06-01', '2026-06-10']);
    expect(await reports.summary.textContent()).toBe('9.1h tracked · 7 entries · unbilled 5 entries ($397.5)');
    expect(await reports.dayBarCount()).toBe(10);
    expect(await reports.dayBarTitle(1)).toBe('2026-06-02 — 3.0h');
    expect(await reports.tableRows('By project')).toEqual(projectRows);
    expect(await reports.tableRows('By client')).toEqual([
      ['Acme', '6.50'],
      ['Beta & <Co>', '2.58'],
    ]);
    expect((await reports.tableRows('Cost vs revenue')).at(-1)).toEqual(['Total', '$458', '$200', '$258', '56%']);

    await reports.setRange('2026-05-01', '2026-06-02');
    expect(await reports.summary.textContent()).toBe('8.0h tracked · 2 entries · unbilled 2 entries ($800)');
    expect(await reports.dayBarCount()).toBe(33);
    await reports.page.getByRole('button', { name: 'Last 7 days', exact: true }).click();
    expect([await reports.from.inputValue(), await reports.to.inputValue()]).toEqual(['2026-06-03', '2026-06-02']);
    expect(await reports.summary.textContent()).toBe('0.0h tracked · 0 entries · unbilled 0 entries (₹0)');
    expect(await reports.tableRows('By project')).toEqual([['No time in range.']]);
    expect(await reports.dayBarCount()).toBe(1);
  });

  it('saves a range as a preset, applies it, and deletes it with undo', async () => {
    const { reports, shell } = await openReports();
    await reports.setRange('2026-06-02', '2026-06-03');
    await reports.saveRange.click();
    await reports.presetName.fill('Early June');
    await reports.presetName.press('Enter');
    await shell.expectToast('Preset "Early June" saved.');
    await reports.page.getByRole('button', { name: 'This month', exact: true }).click();
    expect(await reports.summary.textContent()).toMatch(/^9\.1h tracked/);
    await reports.presetChips('Early June').click();
    expect(await reports.presetChips('Early June').getAttribute('class')).toBe('chip recent-chip chip-active');
    expect(await reports.summary.textContent()).toBe('6.5h tracked · 3 entries · unbilled 2 entries ($375)');

    await reports.deletePreset('Early June').click();
    await shell.expectToast('Deleted preset "Early June"');
    expect(await reports.presetChips('Early June').count()).toBe(0);
    await shell.toastUndo.click();
    await shell.expectToast('Restored.');
    expect(await reports.presetChips('Early June').count()).toBe(1);
    await reports.page.waitForTimeout(400);
    const saved = await shell.browserDataSet();
    expect((saved.savedReports as { name: string; from: string; to: string }[]).map((r) => [r.name, r.from, r.to])).toEqual([
      ['Early June', '2026-06-02', '2026-06-03'],
    ]);
  });

  it('exports the entries as CSV that Python reads back into the same rows', async () => {
    const { reports, shell } = await openReports();
    const download = await reports.download('↧ Export CSV');
    expect(download.suggestedFilename()).toBe('brevlin-report-2026-06-01-to-2026-06-10.csv');
    const path = work.file('report.csv');
    await download.saveAs(path);
    await shell.expectToast('CSV exported. Saved as brevlin-report-2026-06-01-to-2026-06-10.csv.');
    expect(pythonCsvRows(path)).toEqual([
      ['date', 'project', 'task', 'note', 'tags', 'hours', 'billable', 'invoiced'],
      ['2026-06-02', 'Site', 'Design "v2"', 'kickoff   draft  next', 'a|b', '3', 'true', 'no'],
      ['2026-06-03', 'Site', '', '', '', '2', 'false', 'no'],
      ['2026-06-03', hostileNames.cdata, '', '', '', '1.5', 'true', 'no'],
      ['2026-06-04', hostileNames.script, '', '', '', '0.75', 'true', 'yes'],
      ['2026-06-05', hostileNames.digits, '', '', '', '0.33', 'true', 'no'],
      ['2026-06-08', hostileNames.code, '', '', '', '1', 'true', 'no'],
      ['2026-06-09', hostileNames.control, '', '', '', '0.5', 'true', 'no'],
    ]);
  });

  it('exports text that LibreOffice opens as text, not as a formula', { timeout: 480_000 }, async () => {
    const set = reportSet();
    set.projects.push({ id: 'p7', clientId: 'c1', name: '=1+1', rate: 10, archived: false });
    const startedAt = Date.parse('2026-06-10T07:00:00+02:00');
    const note = '=HYPERLINK("http://example.com/x","open")';
    set.entries.push({ id: 'e8', projectId: 'p7', taskId: null, startedAt, endedAt: startedAt + 3_600_000, note, tags: ['-1', 'x'], billable: true, invoicedId: null });
    const { reports, shell } = await reportsOn(await plain.open(set, { clockAt: new Date(T0) }, 'reports'));
    const download = await reports.download('↧ Export CSV');
    const path = work.file('formulas.csv');
    await download.saveAs(path);
    await shell.expectToast('CSV exported. Saved as brevlin-report-2026-06-01-to-2026-06-10.csv.');
    // The note loses its commas and quotes to blanks, as every note does.
    const flatNote = note.replace(/[,"]/g, ' ');
    const opened = typedCsvCells(libreOfficeCsv(path)).at(-1)!;
    expect(opened.slice(1, 5)).toEqual([{ text: "'=1+1" }, null, { text: `'${flatNote}` }, { text: "'-1|x" }]);
    expect(pythonCsvRows(path).at(-1)).toEqual(['2026-06-10', "'=1+1", '', `'${flatNote}`, "'-1|x", '1', 'true', 'no']);
  });

  it('exports a workbook that LibreOffice opens with the same cells, types and values', { timeout: 480_000 }, async () => {
    const { reports, shell } = await openReports();
    const download = await reports.download('↧ Export XLS');
    expect(download.suggestedFilename()).toBe('brevlin-report-2026-06-01-to-2026-06-10.xls');
    const path = work.file('report.xls');
    await download.saveAs(path);
    await shell.expectToast('XLS exported. Saved as brevlin-report-2026-06-01-to-2026-06-10.xls.');
    const text = (t: string) => ({ text: t });
    const number = (n: number) => ({ number: n });
    const from = text('2026-06-01');
    expect(typedCsvCells(libreOfficeCsv(path))).toEqual([
      [text('date'), text('project'), text('hours'), text('billable amount')],
      [from, text('Site'), number(5), number(300)],
      [from, text(hostileNames.cdata), number(1.5), number(75)],
      [from, text(hostileNames.script), number(0.75), number(60)],
      [from, number(12), number(0.33), number(2.5)],
      [from, text('007'), number(1), number(10)],
      // XML cannot carry the control character; the rest of the name stays.
      [from, text('Ctlx'), number(0.5), number(10)],
      [text('TOTAL'), null, number(9.08), number(457.5)],
    ]);
  });

  it('downloads a printable report that prints to PDF with the range, the totals and each project', async () => {
    const { reports, shell } = await openReports();
    const download = await reports.download('↧ PDF / print');
    expect(download.suggestedFilename()).toBe('brevlin-report.html');
    const htmlPath = work.file('report.html');
    await download.saveAs(htmlPath);
    await shell.expectToast('HTML report downloaded. Saved as brevlin-report.html.');
    const text = await printedPdfText(reports.page.context(), htmlPath);
    expect(text).toContain('Time report');
    expect(text).toContain('2026-06-01 → 2026-06-10');
    expect(text).toContain('Total: 9.08h · Unbilled: 5 entries ($397.5)');
    for (const name of ['Site', hostileNames.cdata, hostileNames.script, hostileNames.code]) expect(text).toContain(name);
    expect(text).toMatch(/^\s*12\s+0\.33\s+\$2\.5\s*$/m);
    expect(text).toMatch(/Ctl.?x/);
  });
});
