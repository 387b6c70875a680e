// The parts that the printable invoice and estimate documents share: the page head with its
// style, the row with the document's name, number and the business, and the text rule. Every
// text that comes from the data set or the settings goes through `printed`.
import { escapeHtml } from '../model/documentText';
import type { InvoiceLine, Settings } from '../model/types';

const styles = [
  'body{font-family:-apple-system,BlinkMacSystemFont,"Segoe UI",sans-serif;padding:48px;color:#1C2733;font-size:14px}',
  'h1{font-family:"Space Grotesk","Segoe UI",system-ui,sans-serif;font-size:26px;margin:0;letter-spacing:-.02em}',
  '.m{font-variant-numeric:tabular-nums}',
  'table{width:100%;border-collapse:collapse;margin-top:24px}',
  'th{text-align:left;border-bottom:2px solid #1C2733;padding:8px 6px}',
  'td{border-bottom:1px dotted #bbb;padding:8px 6px}',
  '.r{text-align:right}',
  '.total{font-size:17px;font-weight:700}',
].join('');

/** An absent value prints as empty; numbers print as they are; every text is escaped. */
export function printed(value: unknown): string {
  if (value === null || value === undefined) return '';
  return escapeHtml(String(value));
}

/** The document's start up to the open body, titled with the document's number. */
export function documentHead(title: unknown): string {
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${printed(title)}</title><style>${styles}</style></head><body>`;
}

/** The heading row: the document's name over its number on the left, the business on the right. */
export function headingRow(name: string, number: unknown, settings: Settings): string {
  return [
    '<div style="display:flex;justify-content:space-between">',
    `<div><h1>${printed(name)}<br><small class="m">${printed(number)}</small></h1></div>`,
    `<div style="text-align:right">${printed(settings.businessName || '—')}<br>${printed(settings.address)}<br>${printed(settings.taxId)}</div>`,
    '</div>',
  ].join('');
}

/** The lines' table: description, the hours or quantity as a plain number, rate and amount as money. */
export function linesTable(quantityHeading: string, lines: unknown, money: (amount: unknown) => string): string {
  const rows = (Array.isArray(lines) ? (lines as InvoiceLine[]) : [])
    .map(
      (line) =>
        `<tr><td>${printed(line.description)}</td><td class="r">${printed(line.hours)}</td>` +
        `<td class="r">${money(line.rate)}</td><td class="r">${money(line.amount)}</td></tr>`,
    )
    .join('');
  return (
    `<table class="m"><tr><th>Description</th><th class="r">${quantityHeading}</th><th class="r">Rate</th>` +
    `<th class="r">Amount</th></tr>${rows}</table>`
  );
}
