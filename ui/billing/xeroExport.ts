// The invoices view's accounting export: the file as a download and a toast with its warnings.
import { toDayString } from '../model/days';
import { showToast } from '../model/toast';
import type { DataSet } from '../model/types';
import { downloadText } from '../shell/download';
import { buildXeroCsv, type XeroOptions } from './xeroCsv';

const shownWarningChars = 220;

/** The export's options from the settings, each with its fallback when absent or empty. */
export function xeroOptions(db: DataSet): XeroOptions {
  const { settings } = db;
  return {
    accountCode: settings.xeroAccountCode ?? '',
    taxType: settings.xeroTaxType ?? '',
    currency: settings.xeroCurrency ? settings.xeroCurrency : settings.currency,
    dateFormat: settings.xeroDateFormat ? settings.xeroDateFormat : 'DD/MM/YYYY',
  };
}

/** What the toast says after the file went out: the counts, then the warnings cut to 220 characters. */
export function exportedMessage(invoices: number, rows: number, warnings: readonly string[]): string {
  const counts = `Exported ${invoices} invoice(s), ${rows} row(s).`;
  if (warnings.length === 0) return counts;
  // Cut by characters, not UTF-16 units, so no symbol is left half.
  return `${counts} ${[...warnings.join(' · ')].slice(0, shownWarningChars).join('')}`;
}

export function exportXeroFile(db: DataSet): void {
  const { csv, warnings, rows, invoices } = buildXeroCsv(db, xeroOptions(db));
  try {
    downloadText(csv, 'text/csv', `brevlin-xero-invoices-${toDayString()}.csv`);
  } catch {
    showToast('Download blocked. Use the JSON backup instead.');
    return;
  }
  showToast(exportedMessage(invoices, rows, warnings));
}
