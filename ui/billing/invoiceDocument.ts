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
import { invoiceBalance } from './invoiceFigures';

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

/** An absent or non-text value prints as empty; numbers print as they are. */
function text(value: unknown): string {
  if (value === null || value === undefined) return '';
  return escapeHtml(String(value));
}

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

  const lines = (Array.isArray(invoice.lines) ? invoice.lines : [])
    .map(
      (line) =>
        `<tr><td>${text(line.description)}</td><td class="r">${text(line.hours)}</td>` +
        `<td class="r">${money(line.rate)}</td><td class="r">${money(line.amount)}</td></tr>`,
    )
    .join('');

  let payLines = '';
  if (balance > 0 && upi !== null) payLines += `<br>Pay via UPI: ${escapeHtml(upi)}`;
  if (balance > 0 && card !== null) payLines += `<br>Pay by card: <a href="${escapeHtml(card)}">${escapeHtml(card)}</a>`;

  return [
    '<!DOCTYPE html><html><head><meta charset="utf-8">',
    `<title>${text(invoice.number)}</title><style>${styles}</style></head><body>`,
    '<div style="display:flex;justify-content:space-between">',
    `<div><h1>${text(persona.invoiceNoun.toUpperCase())}<br><small class="m">${text(invoice.number)}</small></h1></div>`,
    `<div style="text-align:right">${text(settings.businessName || '—')}<br>${text(settings.address)}<br>${text(settings.taxId)}</div>`,
    '</div>',
    `<p><b>Bill to</b><br>${text(client?.name)}<br>${text(client?.address)}</p>`,
    `<p>Issued ${escapeHtml(formatLocalDate(invoice.issuedAt))} · Due ${escapeHtml(formatLocalDate(invoice.dueAt))}</p>`,
    '<table class="m"><tr><th>Description</th><th class="r">Hours</th><th class="r">Rate</th><th class="r">Amount</th></tr>',
    lines,
    '</table>',
    `<p class="m r">Subtotal ${money(invoice.subtotal)}<br>${text(invoice.taxLabel)} ${text(invoice.taxRate)}%<br>`,
    paid > 0 ? `Paid ${money(paid)}<br>` : '',
    `<span class="total">${paid > 0 ? 'Balance due' : 'Total due'} ${money(balance)}</span></p>`,
    `<p class="m">${text(invoice.notes)}${payLines}</p>`,
    '</body></html>',
  ].join('');
}
