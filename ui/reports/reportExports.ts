// The report's three exports and the toasts that tell how each went.
import { hasNativeBridge, invokeNative } from '../model/bridge';
import { showToast } from '../model/toast';
import type { DataSet } from '../model/types';
import { downloadWithToast } from '../shell/download';
import { reportCsv } from './reportCsv';
import type { ReportFigures } from './reportFigures';
import { reportHtml } from './reportHtml';
import type { ReportRange } from './reportRange';
import { reportWorkbook } from './reportWorkbook';

export interface ReportExport {
  db: DataSet;
  figures: ReportFigures;
  range: ReportRange;
  projectNoun: string;
}

export function exportReportCsv({ db, figures, range }: ReportExport): Promise<void> {
  return downloadWithToast(reportCsv(db, figures.inRange()), 'text/csv', `brevlin-report-${range.from}-to-${range.to}.csv`, {
    done: (saved) => `CSV exported. ${saved}`,
    failed: 'Download blocked. Use the backup copy instead.',
  });
}

export function exportReportXls({ figures, range, projectNoun }: ReportExport): Promise<void> {
  return downloadWithToast(reportWorkbook(figures, range.from, projectNoun), 'application/vnd.ms-excel', `brevlin-report-${range.from}-to-${range.to}.xls`, {
    done: (saved) => `XLS exported. ${saved}`,
    failed: 'Export failed.',
  });
}

/** Opened natively in the browser for printing, else downloaded; a native failure exports the CSV instead. */
export async function exportReportHtml(report: ReportExport): Promise<void> {
  const html = reportHtml(report.figures, report.range.from, report.range.to, report.projectNoun);
  if (hasNativeBridge()) {
    try {
      await invokeNative('save_invoice', { html });
    } catch {
      await exportReportCsv(report);
      return;
    }
    showToast('Report opened in browser — print or save as PDF.');
    return;
  }
  await downloadWithToast(html, 'text/html', 'brevlin-report.html', {
    done: (saved) => `HTML report downloaded. ${saved}`,
    failed: 'Export failed.',
  });
}
