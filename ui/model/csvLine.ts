/** One record of a CSV file: its fields, each trimmed. */
export interface CsvRecord {
  /** 1-based position among the file's records, blank ones counted. */
  recordNo: number;
  fields: string[];
  /** Nothing but white space between the record's line breaks. */
  blank: boolean;
}

/**
 * The fields of one CSV line, each trimmed. Double quotes toggle quoting wherever they stand
 * and are not kept; a doubled quote inside quotes is one quote; the separator is the comma.
 * Every other character belongs to its field, a line break too: callers that read a whole file
 * split it into records with `splitCsvRecords`.
 */
export function splitCsvLine(line: string): string[] {
  return scanCsv(line, false)[0]!.fields;
}

/**
 * The records of a CSV text, its fields split as `splitCsvLine` splits them. A line feed (with
 * an optional carriage return before it) ends a record outside quotes; inside quotes it belongs
 * to the field, as exporters write notes of several lines. A line break after the last record
 * starts no further one.
 */
export function splitCsvRecords(text: string): CsvRecord[] {
  return scanCsv(text, true);
}

/** One pass over the text; line breaks outside quotes end records only when `breaksEndRecords`. */
function scanCsv(text: string, breaksEndRecords: boolean): CsvRecord[] {
  const records: CsvRecord[] = [];
  let fields: string[] = [];
  let field = '';
  let raw = '';
  let quoted = false;
  const endRecord = () => {
    fields.push(field.trim());
    records.push({ recordNo: records.length + 1, fields, blank: raw.trim() === '' });
    fields = [];
    field = '';
    raw = '';
  };
  for (let i = 0; i < text.length; i++) {
    const ch = text[i]!;
    if (breaksEndRecords && ch === '\r' && text[i + 1] === '\n') continue;
    if (breaksEndRecords && ch === '\n' && !quoted) {
      endRecord();
      continue;
    }
    raw += ch;
    if (ch === '"' && quoted && text[i + 1] === '"') {
      field += '"';
      raw += '"';
      i++;
    } else if (ch === '"') {
      quoted = !quoted;
    } else if (ch === ',' && !quoted) {
      fields.push(field.trim());
      field = '';
    } else {
      field += ch;
    }
  }
  if (raw !== '' || records.length === 0) endRecord();
  return records;
}
