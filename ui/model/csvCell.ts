/**
 * One CSV cell for files other programs read: the value as text (empty when absent), every
 * run of carriage returns and line feeds replaced by one blank, double quotes doubled, the
 * whole in double quotes, so that no value splits a row or a cell.
 */
export function quoteCsvCell(value: unknown): string {
  const text = value === null || value === undefined ? '' : String(value);
  return `"${text.replace(/[\r\n]+/g, ' ').replace(/"/g, '""')}"`;
}

/**
 * A text cell that a spreadsheet cannot run: text beginning with "=", "+", "-", "@", a tab or a
 * carriage return is read as a formula when the file is opened, so it gets a leading "'", the
 * usual mark of text for spreadsheets. Names, notes and descriptions come from outside (calendar
 * invitations, window titles, imported files, the companion); numbers and dates are not passed
 * through here.
 */
export function csvText(value: unknown): string {
  const text = value === null || value === undefined ? '' : String(value);
  return /^[=+\-@\t\r]/.test(text) ? `'${text}` : text;
}
