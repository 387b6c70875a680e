// The printable report: an HTML document the browser prints or saves as PDF. Every text is
// escaped for HTML, whatever it holds.
import { escapeHtml } from '../model/documentText';
import { formatMoney } from '../model/money';
import type { ReportFigures } from './reportFigures';
import { exportRows, twoDecimals } from './reportRows';

const style = [
  'body{font-family:-apple-system,sans-serif;padding:48px;color:#1C2733}',
  'table{width:100%;border-collapse:collapse;margin-top:20px}',
  'th{text-align:left;border-bottom:2px solid #1C2733;padding:6px}',
  'td{border-bottom:1px dotted #bbb;padding:6px}',
  '.r{text-align:right}',
].join('');

export function reportHtml(figures: ReportFigures, from: string, to: string, projectNoun: string): string {
  const { rows, totalHours } = exportRows(figures);
  const range = `${escapeHtml(from)} → ${escapeHtml(to)}`;
  const unbilled = figures.mixed ? 'mixed currencies' : formatMoney(figures.currency, figures.unbilledAmt);
  const body = rows
    .map(
      (r) =>
        `<tr><td>${escapeHtml(r.name)}</td><td class="r">${twoDecimals(r.hours)}</td>` +
        `<td class="r">${escapeHtml(formatMoney(r.currency, r.amount))}</td></tr>`,
    )
    .join('\n');
  return `<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>brevlin report ${range}</title><style>${style}</style></head>
<body>
<h1>Time report</h1>
<p>${range}</p>
<table>
<thead><tr><th>${escapeHtml(projectNoun)}</th><th class="r">Hours</th><th class="r">Amount</th></tr></thead>
<tbody>
${body}
</tbody>
</table>
<p>Total: ${twoDecimals(totalHours)}h · Unbilled: ${figures.unbilledCount} entries (${escapeHtml(unbilled)})</p>
</body></html>`;
}
