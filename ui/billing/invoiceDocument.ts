// The printable HTML document of one invoice. Every text that comes from the data set or the
// settings is escaped for where it stands, and a payment link is printed only when it is an
// http, https or upi address, so no stored text can add an element, an attribute or a script.
import { formatLocalDate } from '../model/days';
import { escapeHtml, safeLinkUrl } from '../model/documentText';
import { amountPaid, paymentLinks } from '../model/invoiceTotals';
import { formatMoney } from '../model/money';
import type { Persona } from '../model/personas';
import { clientCurrency } from '../model/projectCurrency';
import type { DataSet, Invoice } from '../model/types';
import { documentHead, headingRow, linesTable, printed as text } from './documentParts';
import { invoiceBalance } from './invoiceFigures';

export function invoiceDocument(db: DataSet, invoice: Invoice, persona: Persona): string {
  const { settings } = db;
  const client = db.clients.find((c) => c.id === invoice.clientId);
  const currency = clientCurrency(db, invoice.clientId);
  const money = (amount: unknown) => escapeHtml(formatMoney(currency, Number(amount)));
  const paid = amountPaid(invoice);
  const balance = invoiceBalance(invoice);
  const links = paymentLinks(invoice, settings);
  const upi = links.upi === '' ? null : safeLinkUrl(links.upi);
  const card = links.stripe === '' ? null : safeLinkUrl(links.stripe);

  let payLines = '';
  if (balance > 0 && upi !== null) payLines += `<br>Pay via UPI: ${escapeHtml(upi)}`;
  if (balance > 0 && card !== null) payLines += `<br>Pay by card: <a href="${escapeHtml(card)}">${escapeHtml(card)}</a>`;

  return [
    documentHead(invoice.number),
    headingRow(persona.invoiceNoun.toUpperCase(), invoice.number, settings),
    `<p><b>Bill to</b><br>${text(client?.name)}<br>${text(client?.address)}</p>`,
    `<p>Issued ${escapeHtml(formatLocalDate(invoice.issuedAt))} · Due ${escapeHtml(formatLocalDate(invoice.dueAt))}</p>`,
    linesTable('Hours', invoice.lines, money),
    `<p class="m r">Subtotal ${money(invoice.subtotal)}<br>${text(invoice.taxLabel)} ${text(invoice.taxRate)}%<br>`,
    paid > 0 ? `Paid ${money(paid)}<br>` : '',
    `<span class="total">${paid > 0 ? 'Balance due' : 'Total due'} ${money(balance)}</span></p>`,
    `<p class="m">${text(invoice.notes)}${payLines}</p>`,
    '</body></html>',
  ].join('');
}
