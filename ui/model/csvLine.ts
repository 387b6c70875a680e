/**
 * The fields of one CSV line, each trimmed. Double quotes toggle quoting wherever they stand
 * and are not kept; a doubled quote inside quotes is one quote; the separator is the comma.
 * Callers split the file into lines first: a line break inside quotes is not supported.
 */
export function splitCsvLine(line: string): string[] {
  const fields: string[] = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < line.length; i++) {
    const ch = line[i]!;
    if (ch === '"' && quoted && line[i + 1] === '"') {
      field += '"';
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
  fields.push(field.trim());
  return fields;
}
