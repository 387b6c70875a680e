// The printable HTML document of one estimate. Every text that comes from the data set or the
// settings is escaped for where it stands, so no stored text can add an element or a script.
import { formatLocalDate } from '../model/days';
import { escapeHtml } from '../model/documentText';
import { formatMoney } from '../model/money';
import type { Persona } from '../model/personas';
import { clientCurrency } from '../model/projectCurrency';
import type { DataSet, Estimate } from '../model/types';
import { exportHtml } from '../shell/printing';
import { documentHead, headingRow, linesTable, printed } from './documentParts';
import { estimateNoun } from './estimateRules';

export function estimateDocument(db: DataSet, estimate: Estimate, persona: Persona): string {
  const client = db.clients.find((c) => c.id === estimate.clientId);
  const currency = clientCurrency(db, estimate.clientId);
  const money = (amount: unknown) => escapeHtml(formatMoney(currency, Number(amount)));
  return [
    documentHead(estimate.number),
    headingRow(estimateNoun(persona).toUpperCase(), estimate.number, db.settings),
    `<p><b>Prepared for</b><br>${printed(client?.name)}<br>${printed(client?.address)}</p>`,
    `<p>Issued ${escapeHtml(formatLocalDate(estimate.issuedAt))}</p>`,
    linesTable('Qty', estimate.lines, money),
    `<p class="m r">Subtotal ${money(estimate.subtotal)}<br>${printed(estimate.taxLabel)} ${printed(estimate.taxRate)}%<br>`,
    `<span class="total">Total ${money(estimate.total)}</span></p>`,
    `<p class="m">${printed(estimate.notes)}</p>`,
    '</body></html>',
  ].join('');
}

/** The toast after the document opened natively: "quote opened in your browser — …". */
export function estimateExportedToast(persona: Persona): string {
  return `${estimateNoun(persona).toLowerCase()} opened in your browser — print or save as PDF.`;
}

/** Builds the document of one estimate and opens it natively, or prints it in the page. */
export function exportEstimateHtml(db: DataSet, estimate: Estimate, persona: Persona): Promise<void> {
  return exportHtml(estimateDocument(db, estimate, persona), estimateExportedToast(persona));
}
