// The invoices as a CSV file in the accounting service's sales-invoice import layout, with
// warnings about what the service is likely to reject or read differently. Nothing is sent
// anywhere: the user imports the file by hand.
import { csvText, quoteCsvCell } from '../model/csvCell';
import { toDayString } from '../model/days';
import { plainDecimalText, roundHalfUp, roundProduct, sumExact } from '../model/decimal';
import type { DataSet, EpochMs, InvoiceLine } from '../model/types';
import { currencyToIso } from './xeroCurrency';

export const xeroColumns = [
  'ContactName',
  'InvoiceNumber',
  'Reference',
  'InvoiceDate',
  'DueDate',
  'Description',
  'Quantity',
  'UnitAmount',
  'AccountCode',
  'TaxType',
  'TaxAmount',
  'Currency',
] as const;

export interface XeroOptions {
  accountCode: string;
  taxType: string;
  /** The currency of invoices whose client has none: a symbol or an ISO code. */
  currency: string;
  /** "YYYY-MM-DD"; any other text means "DD/MM/YYYY". */
  dateFormat: string;
  /** Also export void invoices. */
  includeVoid?: boolean;
}

export interface XeroCsv {
  csv: string;
  warnings: string[];
  rows: number;
  invoices: number;
}

/** The local calendar date of the moment, year first for "YYYY-MM-DD", else day first with slashes. */
export function formatXeroDate(at: EpochMs, format: string): string {
  const day = toDayString(at);
  if (format === 'YYYY-MM-DD') return day;
  const [year, month, date] = day.split('-');
  return `${date}/${month}/${year}`;
}

function numberOf(value: unknown): number {
  return value === undefined || value === null ? 0 : Number(value);
}

/**
 * Whether every line can go to the service as quantity × unit amount: its amount lies within
 * 0.01 of hours × rate rounded half up to the cent (computed on decimals, so a difference of
 * exactly a cent counts as within). A line further off, such as a fixed fee, cannot. An empty
 * list does not match. Absent numbers count as 0.
 */
export function linesMatchQuantityRate(lines: readonly InvoiceLine[]): boolean {
  return (
    lines.length > 0 &&
    lines.every((line) => {
      const product = roundProduct(numberOf(line.hours), numberOf(line.rate), 2);
      return Math.abs(sumExact([numberOf(line.amount), -product])) <= 0.01;
    })
  );
}

function noCodeWarning(currency: string, where: string): string {
  return `Currency "${currency}" isn't a recognised ISO code. Set ${where}.`;
}

/** The file and its warnings, in the order: setup, each invoice's currency and lines, then tax and status. */
export function buildXeroCsv(db: DataSet, options: XeroOptions): XeroCsv {
  const warnings: string[] = [];
  const accountCode = options.accountCode.trim();
  const taxType = options.taxType.trim();
  if (accountCode === '') warnings.push('No account code set. Xero rejects rows without one that exists in your chart of accounts.');
  if (currencyToIso(options.currency).iso === '') warnings.push(noCodeWarning(options.currency, 'one in Settings'));

  const exported = db.invoices.filter((invoice) => options.includeVoid === true || invoice.status !== 'void');
  if (exported.length === 0) warnings.push('No invoices to export (voided invoices are skipped by default).');

  const clients = new Map<string, { name: string; currency?: string }>();
  for (const client of db.clients) if (!clients.has(client.id)) clients.set(client.id, client);
  const warnedCurrencies = new Set<string>();
  let carriesTax = false;
  const rows: string[][] = [];

  for (const invoice of exported) {
    const client = clients.get(invoice.clientId);
    const contact = String(client?.name ?? '').trim() || 'Unknown client';
    const currency = client?.currency ? client.currency : options.currency;
    const { iso, ambiguous } = currencyToIso(currency);
    if ((iso === '' || ambiguous) && !warnedCurrencies.has(currency)) {
      warnedCurrencies.add(currency);
      warnings.push(
        iso === ''
          ? noCodeWarning(currency, 'the client currency in Settings or Clients')
          : `"${currency}" maps to ${iso}, but that symbol is used by several currencies. Confirm the client currency.`,
      );
    }
    const issued = formatXeroDate(invoice.issuedAt, options.dateFormat);
    const due = formatXeroDate(invoice.dueAt ? invoice.dueAt : invoice.issuedAt, options.dateFormat);
    const reference = String(invoice.notes ?? '').trim();
    if (numberOf(invoice.taxRate) > 0) carriesTax = true;
    const head = [csvText(contact), csvText(invoice.number), csvText(reference), issued, due];
    const lines = Array.isArray(invoice.lines) ? invoice.lines : [];
    if (linesMatchQuantityRate(lines)) {
      for (const line of lines) {
        const quantity = plainDecimalText(numberOf(line.hours));
        rows.push([...head, csvText(line.description), quantity, plainDecimalText(numberOf(line.rate)), csvText(accountCode), csvText(taxType), '', iso]);
      }
    } else {
      if (lines.length > 0) {
        warnings.push(`${invoice.number}: lines aren't quantity × rate (fixed fee?), so it was written as one row for the invoice total.`);
      }
      // The document prints the subtotal to the cent; the row bills exactly that.
      const subtotal = plainDecimalText(roundHalfUp(numberOf(invoice.subtotal), 2));
      rows.push([...head, csvText(reference || 'Services'), '1', subtotal, csvText(accountCode), csvText(taxType), '', iso]);
    }
  }

  if (carriesTax && taxType === '') {
    warnings.push('Some invoices carry tax but no Xero tax type is set, so Xero will apply its default. Set one in Settings to make totals match.');
  }
  if (exported.some((invoice) => invoice.status === 'paid' || invoice.status === 'sent' || invoice.status === 'draft')) {
    warnings.push("Invoice status and payments don't carry across; imported invoices land as awaiting payment. Reconcile in Xero.");
  }
  const csv = [[...xeroColumns], ...rows].map((row) => row.map(quoteCsvCell).join(',')).join('\n');
  return { csv, warnings, rows: rows.length, invoices: exported.length };
}
