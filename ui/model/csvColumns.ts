// What the two CSV imports share: the file's records and the columns found by header words.
import { splitCsvRecords, type CsvRecord } from './csvLine';

/** The records of the file that hold more than white space. */
export function nonBlankRecords(text: string): CsvRecord[] {
  return splitCsvRecords(text).filter((record) => !record.blank);
}

/** The header record's cells, lower-cased for matching. */
export function headerCells(fields: readonly string[]): string[] {
  return fields.map((cell) => cell.toLowerCase());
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
