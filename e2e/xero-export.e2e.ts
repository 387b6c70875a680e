// The accounting export from the invoices view, as a plain page and against the native side:
// the downloaded file read back by Python's csv module and by LibreOffice Calc, and the toast.
import { readFileSync } from 'node:fs';
import { afterEach, describe, expect, it } from 'vitest';
import type { Download, Page } from 'playwright-core';
import { openNative, type NativeApp } from './support/modes';
import { usePlainSite } from './support/plainSite';
import { libreOfficeCsv, pythonCsvRows, typedCsvCells } from './support/reports/peers';
import { seededSet, type SeedSet } from './support/seed';
import { ShellPage } from './support/shellPage';
import { T0 } from './support/views/flows';
import { useWorkFolder } from './support/workFolder';

const day = 86_400_000;
const work = useWorkFolder('xero');

function invoiceRecord(fields: Record<string, unknown>) {
  return { clientId: 'c1', issuedAt: T0 - 20 * day, dueAt: T0 + 10 * day, payments: [], creditNote: 0, taxRate: 10, taxLabel: 'GST', notes: '', ...fields };
}

function exportSet(): SeedSet {
  const set = seededSet({ currency: '$', xeroAccountCode: '200', xeroTaxType: 'No VAT' });
  set.clients = [
    { id: 'c1', name: 'Acme "North"', email: '', address: '', defaultRate: 80, currency: '€' },
    { id: 'c2', name: 'Beta', email: '', address: '', defaultRate: 0 },
  ];
  set.invoices = [
    invoiceRecord({
      id: 'i1',
      number: 'INV-0001',
      status: 'sent',
      notes: 'Net 30.\nThank you.',
      lines: [
        { description: 'Site (2 entries)', hours: 3.5, rate: 80, amount: 280 },
        { description: 'Expense: Taxi "airport"\r\nreturn', hours: 1, rate: 18.4, amount: 18.4 },
      ],
      subtotal: 298.4,
      total: 328,
    }),
    invoiceRecord({
      id: 'i2',
      number: 'INV-0002',
      clientId: 'c2',
      status: 'draft',
      notes: 'Retainer',
      lines: [{ description: 'Fixed fee — Shop', hours: 0, rate: 1500, amount: 1500 }],
      subtotal: 1500,
      total: 1650,
    }),
    invoiceRecord({ id: 'i3', number: 'INV-0003', status: 'void', lines: [], subtotal: 0, total: 0 }),
  ];
  return set;
}

const header = ['ContactName', 'InvoiceNumber', 'Reference', 'InvoiceDate', 'DueDate', 'Description', 'Quantity', 'UnitAmount', 'AccountCode', 'TaxType', 'TaxAmount', 'Currency'];
const acme = ['Acme "North"', 'INV-0001', 'Net 30. Thank you.', '21/05/2026', '20/06/2026'];
const beta = ['Beta', 'INV-0002', 'Retainer', '21/05/2026', '20/06/2026'];
const rows = [
  header,
  [...acme, 'Site (2 entries)', '3.5', '80', '200', 'No VAT', '', 'EUR'],
  [...acme, 'Expense: Taxi "airport" return', '1', '18.4', '200', 'No VAT', '', 'EUR'],
  [...beta, 'Retainer', '1', '1500', '200', 'No VAT', '', 'USD'],
];

/** Exports the file, saves it as `name` and checks the toast, which says where the file went. */
async function exportFile(page: Page, shell: ShellPage, name: string, saved: (download: Download) => Promise<string>): Promise<string> {
  await shell.navItem('Invoices').click();
  const download = await shell.download(() => page.getByRole('button', { name: '↧ Export for Xero (CSV)' }).click());
  expect(download.suggestedFilename()).toBe('brevlin-xero-invoices-2026-06-10.csv');
  const path = work.file(name);
  await download.saveAs(path);
  await shell.expectToast(
      `Exported 2 invoice(s), 3 row(s). ${await saved(download)} "$" maps to USD, but that symbol is used by several currencies. Confirm the client currency. · ` +
        "INV-0002: lines aren't quantity × rate (fixed fee?), so it was written as one row for the invoice total. · Invoice status and",
    );
  return path;
}

function checkFile(path: string): void {
  const bytes = readFileSync(path);
  // No byte-order mark: the header's first quote opens the file; every cell is quoted.
  expect(bytes.subarray(0, 14).toString('utf8')).toBe('"ContactName",');
  const lines = bytes.toString('utf8').split('\n');
  expect(lines).toHaveLength(4);
  for (const line of lines) expect(line).toMatch(/^"(?:[^"]|"")*"(?:,"(?:[^"]|"")*")*$/);
  expect(pythonCsvRows(path)).toEqual(rows);
}

describe('the accounting export in the browser', () => {
  const plain = usePlainSite({ failOnPageErrors: true });

  it('downloads the invoices in the import layout that Python reads back cell for cell', async () => {
    const app = await plain.open(exportSet(), { clockAt: new Date(T0) }, 'today');
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();
    checkFile(await exportFile(app.page, shell, 'plain.csv', async () => 'Saved as brevlin-xero-invoices-2026-06-10.csv.'));
  });
});

describe('the accounting export against the database', () => {
  let app: NativeApp | null = null;
  afterEach(async () => {
    const errors = app?.pageErrors ?? [];
    await app?.stop();
    app = null;
    if (errors.length > 0) throw new Error(errors.join('\n'));
  });

  it('downloads the same file, which LibreOffice opens with the same texts and numbers', { timeout: 480_000 }, async () => {
    app = await openNative(exportSet(), { clockAt: new Date(T0) }, 'today');
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();
    const path = await exportFile(app.page, shell, 'native.csv', async (download) => `Saved to ${await download.path()}.`);
    checkFile(path);
    const cell = (text: string) => (text === '' ? null : /^\d+(\.\d+)?$/.test(text) ? { number: Number(text) } : { text });
    expect(typedCsvCells(libreOfficeCsv(path))).toEqual(rows.map((row, i) => (i === 0 ? row.map((text) => ({ text })) : row.map(cell))));
  });
});
