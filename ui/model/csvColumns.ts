// What the two CSV imports share: the file's lines and the columns found by header words.
import { splitCsvLine } from './csvLine';

export interface CsvLine {
  /** 1-based position in the file, blank lines counted. */
  lineNo: number;
  text: string;
}

/** The lines of the file that hold more than white space, split on LF or CRLF. */
export function nonBlankLines(text: string): CsvLine[] {
  return text
    .split(/\r?\n/)
    .map((line, i) => ({ lineNo: i + 1, text: line }))
    .filter((line) => line.text.trim() !== '');
}

/** The header line's cells, lower-cased for matching. */
export function headerCells(line: string): string[] {
  return splitCsvLine(line).map((cell) => cell.toLowerCase());
}

/** Whether some header cell contains the word. */
export function hasHeader(headers: readonly string[], word: string): boolean {
  return headers.some((h) => h.includes(word));
}

/** The first column from the left whose header contains any of the words; -1 when none does. */
export function findColumn(headers: readonly string[], words: readonly string[]): number {
  return headers.findIndex((h) => words.some((word) => h.includes(word)));
}

/** The cell of a column, empty when the column is missing or the line is short. */
export function cellAt(fields: readonly string[], column: number): string {
  return column < 0 ? '' : (fields[column] ?? '');
}

export function allFieldsEmpty(fields: readonly string[]): boolean {
  return fields.every((field) => field === '');
}
