/**
 * One CSV cell for files other programs read: the value as text (empty when absent), every
 * run of carriage returns and line feeds replaced by one blank, double quotes doubled, the
 * whole in double quotes, so that no value splits a row or a cell.
 */
export function quoteCsvCell(value: unknown): string {
  const text = value === null || value === undefined ? '' : String(value);
  return `"${text.replace(/[\r\n]+/g, ' ').replace(/"/g, '""')}"`;
}
