// The report as a spreadsheet in the XML Spreadsheet 2003 format (SpreadsheetML).
import type { ReportFigures } from './reportFigures';
import { exportRows, twoDecimals } from './reportRows';

// Characters XML 1.0 allows: tab, line feed, carriage return and the planes above the
// controls, without lone surrogate halves and U+FFFE, U+FFFF.
const forbiddenInXml = /[^\t\n\r\u0020-\uD7FF\uE000-\uFFFD\u{10000}-\u{10FFFF}]/gu;

const xmlEntities: Readonly<Record<string, string>> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&apos;',
  // A parser turns a raw carriage return into a line feed; the reference keeps it.
  '\r': '&#13;',
};

/** Text as XML character data: forbidden characters dropped, markup characters escaped. */
export function xmlText(text: string): string {
  return String(text)
    .replace(forbiddenInXml, '')
    .replace(/[&<>"'\r]/g, (c) => xmlEntities[c]!);
}

// The form the report writes numbers in. Codes such as "007", "1e3" or " 12 " are texts, and
// so is a number of more digits than a spreadsheet cell holds exactly.
const plainDecimal = /^-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?$/;
const maxCellDigits = 15;

/** Whether a cell text is a Number cell: a plain decimal the spreadsheet holds exactly. */
export function isNumberCell(text: string): boolean {
  return plainDecimal.test(text) && text.replace(/[-.]/g, '').length <= maxCellDigits;
}

function cell(text: string): string {
  const type = isNumberCell(text) ? 'Number' : 'String';
  return `<Cell><Data ss:Type="${type}">${xmlText(text)}</Data></Cell>`;
}

function row(texts: readonly string[]): string {
  return `<Row>${texts.map(cell).join('')}</Row>`;
}

/** The workbook: the header, one row per project (each with the range's from date), the total. */
export function reportWorkbook(figures: ReportFigures, from: string, projectNoun: string): string {
  const { rows, totalHours, totalAmount } = exportRows(figures);
  const table = [
    row(['date', projectNoun.toLowerCase(), 'hours', 'billable amount']),
    ...rows.map((r) => row([from, r.name, twoDecimals(r.hours), twoDecimals(r.amount)])),
    row(['TOTAL', '', twoDecimals(totalHours), twoDecimals(totalAmount)]),
  ];
  return [
    '<?xml version="1.0"?>',
    '<?mso-application progid="Excel.Sheet"?>',
    '<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">',
    '<Worksheet ss:Name="brevlin report">',
    '<Table>',
    ...table,
    '</Table>',
    '</Worksheet>',
    '</Workbook>',
  ].join('\n');
}
