import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { blobText } from '../model/testing/blobText';
import { installFakeBridge, type FakeBridge } from '../model/testing/fakeBridge';
import { client, dataSet, entry, project } from '../model/testing/builders';
import { useViewHarness } from '../tracking/testing/viewHarness';
import { exportReportCsv, exportReportHtml, exportReportXls, type ReportExport } from './reportExports';
import { reportFigures } from './reportFigures';

const harness = useViewHarness();
const range = { from: '2024-03-01', to: '2024-03-31' };

function report(): ReportExport {
  const db = dataSet({
    clients: [client({ id: 'c1', currency: '$' })],
    projects: [project({ id: 'p1', name: 'Site <b>', rate: 100 })],
    entries: [entry({ id: 'e1', startedAt: new Date(2024, 2, 4, 9).getTime(), minutes: 90 })],
  });
  return { db, figures: reportFigures(db, range), range, projectNoun: 'Project' };
}

interface Download {
  name: string;
  type: string;
  text: Promise<string>;
}

let downloads: Download[];
let blockDownloads: boolean;
let fake: FakeBridge | null;

beforeEach(() => {
  downloads = [];
  blockDownloads = false;
  fake = null;
  const blobs = new Map<string, Blob>();
  vi.stubGlobal('URL', Object.assign(URL, {
    createObjectURL: (blob: Blob) => {
      if (blockDownloads) throw new Error('blocked');
      const url = `blob:test/${blobs.size}`;
      blobs.set(url, blob);
      return url;
    },
    revokeObjectURL: () => {},
  }));
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    const blob = blobs.get(this.href)!;
    downloads.push({ name: this.download, type: blob.type, text: blobText(blob) });
    // The desktop app's shell writes the file into the download folder and says so.
    fake?.emit('download-finished', { url: this.href, place: `~/Downloads/${this.download}` });
  });
});

afterEach(() => {
  fake?.uninstall();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('report exports', () => {
  it('downloads the CSV named for the range', async () => {
    await exportReportCsv(report());
    expect(downloads.map((d) => [d.name, d.type])).toEqual([['brevlin-report-2024-03-01-to-2024-03-31.csv', 'text/csv']]);
    expect(await downloads[0]!.text).toBe(
      '"date","project","task","note","tags","hours","billable","invoiced"\n"2024-03-04","Site <b>","","","","1.5","true","no"',
    );
    expect(harness.toasts).toEqual(['CSV exported. Saved as brevlin-report-2024-03-01-to-2024-03-31.csv.']);
  });

  it('downloads the workbook named for the range', async () => {
    await exportReportXls(report());
    expect(downloads.map((d) => [d.name, d.type])).toEqual([['brevlin-report-2024-03-01-to-2024-03-31.xls', 'application/vnd.ms-excel']]);
    expect(await downloads[0]!.text).toContain('<Data ss:Type="String">Site &lt;b&gt;</Data>');
    expect(harness.toasts).toEqual(['XLS exported. Saved as brevlin-report-2024-03-01-to-2024-03-31.xls.']);
  });

  it('downloads the printable report without the native side', async () => {
    await exportReportHtml(report());
    expect(downloads.map((d) => [d.name, d.type])).toEqual([['brevlin-report.html', 'text/html']]);
    expect(await downloads[0]!.text).toContain('<td>Site &lt;b&gt;</td>');
    expect(harness.toasts).toEqual(['HTML report downloaded. Saved as brevlin-report.html.']);
  });

  it.each([
    ['CSV', () => exportReportCsv(report()), 'Download blocked. Use the backup copy instead.'],
    ['XLS', () => exportReportXls(report()), 'Export failed.'],
    ['HTML', () => exportReportHtml(report()), 'Export failed.'],
  ])('tells when the %s download cannot start', async (_, run, toast) => {
    blockDownloads = true;
    await run();
    expect(downloads).toEqual([]);
    expect(harness.toasts).toEqual([toast]);
  });

  it('hands the printable report to the native side, which opens it', async () => {
    fake = installFakeBridge({ save_invoice: () => '/tmp/brevlin-invoice-1.html' });
    await exportReportHtml(report());
    const [call] = fake.callsOf('save_invoice');
    expect(call!.html).toContain('<h1>Time report</h1>');
    expect(call!.html).toContain('Site &lt;b&gt;');
    expect(downloads).toEqual([]);
    expect(harness.toasts).toEqual(['Report opened in browser — print or save as PDF.']);
  });

  it('exports the CSV instead when the native side cannot write the report', async () => {
    fake = installFakeBridge({
      save_invoice: () => {
        throw 'No space left on device (os error 28)';
      },
    });
    await exportReportHtml(report());
    expect(downloads.map((d) => d.name)).toEqual(['brevlin-report-2024-03-01-to-2024-03-31.csv']);
    expect(harness.toasts).toEqual(['CSV exported. Saved to ~/Downloads/brevlin-report-2024-03-01-to-2024-03-31.csv.']);
  });
});
