import { describe, expect, it } from 'vitest';
import { quoteCsvCell } from '../model/csvCell';
import { newInvoice } from '../model/newInvoice';
import { client, dataSet, entry, project } from '../model/testing/builders';
import type { Client, Invoice } from '../model/types';
import { invoice } from './testing/invoices';
import { buildXeroCsv, formatXeroDate, linesMatchQuantityRate, xeroColumns, type XeroOptions } from './xeroCsv';
import { currencyToIso } from './xeroCurrency';

const options = (fields: Partial<XeroOptions> = {}): XeroOptions => ({
  accountCode: '200',
  taxType: 'No VAT',
  currency: 'EUR',
  dateFormat: 'YYYY-MM-DD',
  ...fields,
});

const set = (invoices: Invoice[], clients: Client[] = [client({ id: 'c1', name: 'Acme' })]) => dataSet({ clients, invoices });

/** The cells of the file, read back by the quoting rule: every cell quoted, rows on lines. */
function cells(csv: string): string[][] {
  return csv.split('\n').map((line) => {
    expect(line).toMatch(/^"(?:[^"]|"")*"(?:,"(?:[^"]|"")*")*$/);
    return [...line.matchAll(/"((?:[^"]|"")*)"/g)].map((m) => m[1]!.replace(/""/g, '"'));
  });
}

const header = [...xeroColumns];
const march1 = new Date(2024, 2, 1, 9).getTime();
const day = 86_400_000;

describe('currencyToIso', () => {
  it.each([
    ['', '', false],
    [' usd ', 'USD', false],
    ['eur', 'EUR', false],
    ['€', 'EUR', false],
    ['₹', 'INR', false],
    ['$', 'USD', true],
    ['¥', 'JPY', true],
    ['kr', 'SEK', true],
    ['A$', 'AUD', false],
    ['CHF', 'CHF', false],
    ['zł', '', false],
    ['US$', '', false],
  ])('%j gives %j, ambiguous %s', (text, iso, ambiguous) => {
    expect(currencyToIso(text)).toEqual({ iso, ambiguous });
  });
});

describe('formatXeroDate', () => {
  const at = new Date(2024, 2, 5, 23, 59).getTime();
  it.each([
    ['YYYY-MM-DD', '2024-03-05'],
    ['DD/MM/YYYY', '05/03/2024'],
    ['', '05/03/2024'],
    ['yyyy-mm-dd', '05/03/2024'],
  ])('with %j writes %s', (format, text) => {
    expect(formatXeroDate(at, format)).toBe(text);
  });
});

describe('quoteCsvCell', () => {
  it.each([
    [undefined, '""'],
    [null, '""'],
    [1500, '"1500"'],
    ['say "hi"', '"say ""hi"""'],
    ['one\r\ntwo\n\nthree\rfour', '"one two three four"'],
    ['a, b', '"a, b"'],
  ])('quotes %j as %s', (value, cell) => {
    expect(quoteCsvCell(value)).toBe(cell);
  });
});

describe('linesMatchQuantityRate', () => {
  it.each([
    ['hour lines', [{ description: '', hours: 0.75, rate: 50, amount: 37.5 }], true],
    ['quantity × rate rounded half up to the cent', [{ description: '', hours: 3, rate: 19.99, amount: 59.97 }, { description: '', hours: 0.33, rate: 7.5, amount: 2.48 }], true],
    ['an expense line', [{ description: '', hours: 1, rate: -20, amount: -20 }], true],
    ['a fixed-fee line', [{ description: '', hours: 0, rate: 5000, amount: 5000 }], false],
    ['an amount a cent below', [{ description: '', hours: 0.33, rate: 7.5, amount: 2.47 }], true],
    ['an amount a cent above', [{ description: '', hours: 0.33, rate: 7.5, amount: 2.49 }], true],
    ['an amount with parts of a cent', [{ description: '', hours: 1, rate: 2.475, amount: 2.475 }], true],
    ['an amount more than a cent off', [{ description: '', hours: 0.33, rate: 7.5, amount: 2.4601 }], false],
    ['a line of exact hours that prints fewer', [{ description: '', hours: 0.17, rate: 100, amount: 16.67 }], false],
    ['one line off among matching ones', [{ description: '', hours: 1, rate: 10, amount: 10 }, { description: '', hours: 0.12, rate: 100, amount: 11.67 }], false],
    ['absent numbers, counted as 0', [{ description: '' } as never], true],
    ['no lines', [], false],
  ])('%s: %s', (_, lines, match) => {
    expect(linesMatchQuantityRate(lines)).toBe(match);
  });
});

describe('buildXeroCsv', () => {
  it('writes a row per line of an hourly invoice and one row for a fixed-fee one', () => {
    const db = set([
      invoice({
        id: 'a',
        number: 'INV-0001',
        notes: ' Net 30 ',
        issuedAt: march1,
        dueAt: march1 + 14 * day,
        lines: [
          { description: 'Site (3 entries)', hours: 2.25, rate: 80, amount: 180 },
          { description: 'Expense: Taxi', hours: 1, rate: 18.4, amount: 18.4 },
        ],
        subtotal: 198.4,
      }),
      invoice({
        id: 'b',
        number: 'INV-0002',
        notes: 'Retainer',
        dueAt: 0,
        lines: [
          { description: 'Fixed fee — Site', hours: 0, rate: 1500, amount: 1500 },
          { description: 'Site (2 entries)', hours: 1, rate: 80, amount: 80 },
        ],
        subtotal: 1580,
      }),
      invoice({ id: 'c', number: 'INV-0003', lines: [], subtotal: 0 }),
    ]);
    const out = buildXeroCsv(db, options());
    expect(cells(out.csv)).toEqual([
      header,
      ['Acme', 'INV-0001', 'Net 30', '2024-03-01', '2024-03-15', 'Site (3 entries)', '2.25', '80', '200', 'No VAT', '', 'EUR'],
      ['Acme', 'INV-0001', 'Net 30', '2024-03-01', '2024-03-15', 'Expense: Taxi', '1', '18.4', '200', 'No VAT', '', 'EUR'],
      ['Acme', 'INV-0002', 'Retainer', '2024-03-01', '2024-03-01', 'Retainer', '1', '1580', '200', 'No VAT', '', 'EUR'],
      ['Acme', 'INV-0003', '', '2024-03-01', '2024-03-31', 'Services', '1', '0', '200', 'No VAT', '', 'EUR'],
    ]);
    expect(out).toMatchObject({ rows: 4, invoices: 3 });
    expect(out.warnings).toEqual([
      "INV-0002: lines aren't quantity × rate (fixed fee?), so it was written as one row for the invoice total.",
      "Invoice status and payments don't carry across; imported invoices land as awaiting payment. Reconcile in Xero.",
    ]);
    expect(out.csv.startsWith('"ContactName"')).toBe(true);
    expect(out.csv.endsWith('"EUR"')).toBe(true);
  });

  it('writes the hour lines of an invoice made from entries at a step that prints rounded hours', () => {
    const db = dataSet({
      settings: { ...dataSet().settings, roundMinutes: 10 },
      clients: [client({ id: 'c1', name: 'Acme' })],
      projects: [project({ id: 'p1', name: 'Site', rate: 100 }), project({ id: 'p2', name: 'App', rate: 70 })],
      entries: [entry({ id: 'e1', projectId: 'p1', minutes: 10 }), entry({ id: 'e2', projectId: 'p2', minutes: 50 })],
    });
    db.invoices.push({ ...newInvoice(db, 'c1', ['e1', 'e2'], 0, undefined, march1), number: 'INV-0001' });
    const out = buildXeroCsv(db, options());
    expect(cells(out.csv).slice(1).map((row) => row.slice(5, 8))).toEqual([
      ['Site (1 entry)', '0.17', '100'],
      ['App (1 entry)', '0.83', '70'],
    ]);
    expect(db.invoices[0]!.subtotal).toBe(75.1);
    expect(out.warnings.filter((w) => w.includes('fixed fee?'))).toEqual([]);
  });

  // The contact, reference, account code and tax type are trimmed before they are written.
  it.each([
    ['=HYPERLINK("http://x","y")', `'=HYPERLINK("http://x","y")`, `'=HYPERLINK("http://x","y")`],
    ['+1', "'+1", "'+1"],
    ['-1', "'-1", "'-1"],
    ['@cmd', "'@cmd", "'@cmd"],
    ['\tx', "'\tx", 'x'],
    ['\rx', "' x", 'x'],
    ['Acme', 'Acme', 'Acme'],
  ])('writes the text %j in the text cells as %j (trimmed %j), and numbers and dates as they are', (text, written, trimmed) => {
    const db = set(
      [
        invoice({ id: 'a', number: text, notes: text, lines: [{ description: text, hours: 1, rate: -20, amount: -20 }], subtotal: -20 }),
        invoice({ id: 'b', number: 'INV-2', notes: text, lines: [{ description: 'Fee', hours: 0, rate: 5, amount: 5 }], subtotal: 5 }),
      ],
      [client({ id: 'c1', name: text })],
    );
    const rows = cells(buildXeroCsv(db, options({ accountCode: text, taxType: text })).csv);
    expect(rows[1]).toEqual([trimmed, written, trimmed, '2024-03-01', '2024-03-31', written, '1', '-20', trimmed, trimmed, '', 'EUR']);
    expect(rows[2]).toEqual([trimmed, 'INV-2', trimmed, '2024-03-01', '2024-03-31', trimmed, '1', '5', trimmed, trimmed, '', 'EUR']);
  });

  it('keeps the one-row total to the cent the document prints', () => {
    const db = set([
      invoice({
        id: 'a',
        lines: [
          { description: 'Fixed fee — Parts', hours: 0, rate: 10.125, amount: 10.125 },
          { description: 'Fixed fee — Parts', hours: 0, rate: 10.125, amount: 10.125 },
        ],
        subtotal: 20.25,
      }),
      invoice({ id: 'b', lines: [{ description: 'Sum', hours: 0, rate: 0.1, amount: 0.1 + 0.1 + 0.1 }], subtotal: 0.1 + 0.1 + 0.1 }),
    ]);
    expect(cells(buildXeroCsv(db, options()).csv).map((row) => row[7])).toEqual(['UnitAmount', '20.25', '0.3']);
  });

  it.each<[string, Client[], Partial<XeroOptions>, string[], string[]]>([
    ['a client symbol "$"', [client({ id: 'c1', currency: '$' })], {}, ['USD', 'USD'], ['"$" maps to USD, but that symbol is used by several currencies. Confirm the client currency.']],
    ['a client code in lower case', [client({ id: 'c1', currency: 'usd' })], {}, ['USD', 'USD'], []],
    ['a symbol without a code', [client({ id: 'c1', currency: 'zł' })], {}, ['', ''], ['Currency "zł" isn\'t a recognised ISO code. Set the client currency in Settings or Clients.']],
    ['no client currency, the option "EUR"', [client({ id: 'c1' })], { currency: 'EUR' }, ['EUR', 'EUR'], []],
    ['no client currency, the option "₹"', [client({ id: 'c1' })], { currency: '₹' }, ['INR', 'INR'], []],
    [
      'an option without a code',
      [client({ id: 'c1' })],
      { currency: 'Rs' },
      ['', ''],
      ['Currency "Rs" isn\'t a recognised ISO code. Set one in Settings.', 'Currency "Rs" isn\'t a recognised ISO code. Set the client currency in Settings or Clients.'],
    ],
  ])('with %s writes the codes %j and warns once', (_, clients, opts, codes, currencyWarnings) => {
    const db = set([invoice({ id: 'a', status: 'void' }), invoice({ id: 'b', status: 'void' })], clients);
    const out = buildXeroCsv(db, options({ ...opts, includeVoid: true }));
    expect(cells(out.csv).slice(1).map((row) => row[11])).toEqual(codes);
    expect(out.warnings).toEqual(currencyWarnings);
  });

  // The currency option without a code always comes with its invoices' warning: see the currency table.
  it.each<[string, Invoice[], Partial<XeroOptions>, string]>([
    ['no account code', [invoice({ id: 'a', status: 'void' })], { accountCode: '  ', includeVoid: true }, 'No account code set. Xero rejects rows without one that exists in your chart of accounts.'],
    ['only void invoices', [invoice({ id: 'a', status: 'void' })], {}, 'No invoices to export (voided invoices are skipped by default).'],
    ['tax without a tax type', [invoice({ id: 'a', status: 'void', taxRate: 18 })], { taxType: ' ', includeVoid: true }, 'Some invoices carry tax but no Xero tax type is set, so Xero will apply its default. Set one in Settings to make totals match.'],
    ['a draft', [invoice({ id: 'a', status: 'draft' })], {}, "Invoice status and payments don't carry across; imported invoices land as awaiting payment. Reconcile in Xero."],
    ['a fixed fee', [invoice({ id: 'a', status: 'void', number: 'INV-9', lines: [{ description: 'Fee', hours: 0, rate: 10, amount: 10 }] })], { includeVoid: true }, "INV-9: lines aren't quantity × rate (fixed fee?), so it was written as one row for the invoice total."],
  ])('warns alone about %s', (_, invoices, opts, warning) => {
    expect(buildXeroCsv(set(invoices), options(opts)).warnings).toEqual([warning]);
  });

  it('orders the warnings: setup, each invoice in turn, then tax and status', () => {
    const db = set(
      [
        invoice({ id: 'a', number: 'INV-1', clientId: 'k', lines: [{ description: 'Fee', hours: 0, rate: 10, amount: 10 }], taxRate: 5 }),
        invoice({ id: 'b', number: 'INV-2', clientId: 'z', lines: [{ description: 'Fee', hours: 0, rate: 10, amount: 10 }] }),
      ],
      [client({ id: 'k', currency: 'kr' }), client({ id: 'z', currency: 'zł' })],
    );
    const out = buildXeroCsv(db, options({ accountCode: '', taxType: '', currency: '' }));
    expect(out.warnings.map((w) => w.slice(0, 24))).toEqual([
      'No account code set. Xer',
      'Currency "" isn\'t a reco',
      '"kr" maps to SEK, but th',
      "INV-1: lines aren't quan",
      'Currency "zł" isn\'t a re',
      "INV-2: lines aren't quan",
      'Some invoices carry tax ',
      'Invoice status and payme',
    ]);
  });

  it('writes only the header and warns when there is nothing to export', () => {
    const out = buildXeroCsv(set([]), options());
    expect(out).toEqual({
      csv: header.map((h) => `"${h}"`).join(','),
      warnings: ['No invoices to export (voided invoices are skipped by default).'],
      rows: 0,
      invoices: 0,
    });
  });

  it('names a missing or unnamed client, and keeps line breaks and quotes inside their cells', () => {
    const db = set(
      [
        invoice({ id: 'a', clientId: 'gone', notes: 'Pay "soon"\r\nthanks', lines: [{ description: 'Design\n"v2"', hours: 1, rate: 5, amount: 5 }] }),
        invoice({ id: 'b', clientId: 'blank' }),
      ],
      [client({ id: 'blank', name: '  ' })],
    );
    const out = buildXeroCsv(db, options());
    expect(out.csv.split('\n')).toHaveLength(3);
    const [, first, second] = cells(out.csv);
    expect(first!.slice(0, 6)).toEqual(['Unknown client', 'INV-a', 'Pay "soon" thanks', '2024-03-01', '2024-03-31', 'Design "v2"']);
    expect(second![0]).toBe('Unknown client');
  });

  it('writes day-first dates unless the format says year first', () => {
    const db = set([invoice({ id: 'a', issuedAt: new Date(2024, 11, 31, 23, 30).getTime(), dueAt: new Date(2025, 0, 1, 0, 30).getTime() })]);
    expect(cells(buildXeroCsv(db, options({ dateFormat: 'DD/MM/YYYY' })).csv)[1]!.slice(3, 5)).toEqual(['31/12/2024', '01/01/2025']);
    expect(cells(buildXeroCsv(db, options({ dateFormat: 'YYYY-MM-DD' })).csv)[1]!.slice(3, 5)).toEqual(['2024-12-31', '2025-01-01']);
  });
});
