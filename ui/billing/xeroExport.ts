// The invoices view's accounting export: the file as a download and a toast with its warnings.
import { toDayString } from '../model/days';
import type { DataSet } from '../model/types';
import { downloadWithToast } from '../shell/download';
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

/**
 * What the toast says after the file went out: the counts, where the file went, then the
 * warnings cut to 220 characters.
 */
export function exportedMessage(invoices: number, rows: number, saved: string, warnings: readonly string[]): string {
  const outcome = `Exported ${invoices} invoice(s), ${rows} row(s). ${saved}`;
  if (warnings.length === 0) return outcome;
  // Cut by characters, not UTF-16 units, so no symbol is left half.
  return `${outcome} ${[...warnings.join(' · ')].slice(0, shownWarningChars).join('')}`;
}

export function exportXeroFile(db: DataSet): Promise<void> {
  const { csv, warnings, rows, invoices } = buildXeroCsv(db, xeroOptions(db));
  return downloadWithToast(csv, 'text/csv', `brevlin-xero-invoices-${toDayString()}.csv`, {
    done: (saved) => exportedMessage(invoices, rows, saved, warnings),
    failed: 'Download blocked. Use the JSON backup instead.',
  });
}
