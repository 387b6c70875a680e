// The content lines of an iCalendar file (RFC 5545, section 3.1): folds undone on the bytes,
// before UTF-8 decoding, since a fold may split a multibyte character; each line split into its
// name, parameters and value, with quoted parameter values kept whole.

const CR = 0x0d;
const LF = 0x0a;
const SPACE = 0x20;
const TAB = 0x09;

/** The file's text with every line break followed by a blank or a tab removed, blank included. */
export function unfoldIcs(bytes: Uint8Array): string {
  const out = new Uint8Array(bytes.length);
  let length = 0;
  for (let i = 0; i < bytes.length; i++) {
    const byte = bytes[i]!;
    const breakLength = byte === CR && bytes[i + 1] === LF ? 2 : byte === LF ? 1 : 0;
    const next = bytes[i + breakLength];
    if (breakLength > 0 && (next === SPACE || next === TAB)) {
      i += breakLength; // the loop's own step skips the blank
      continue;
    }
    out[length++] = byte;
  }
  return new TextDecoder('utf-8').decode(out.subarray(0, length));
}

export interface ContentLine {
  /** Upper case. */
  name: string;
  /** Parameter names in upper case; values without their quotes. */
  params: Map<string, string>;
  value: string;
}

/** One unfolded line, or null when it has no name followed by ":" (blank or damaged lines). */
export function parseContentLine(line: string): ContentLine | null {
  const nameMatch = /^[A-Za-z0-9-]+/.exec(line);
  if (!nameMatch) return null;
  const name = nameMatch[0].toUpperCase();
  const params = new Map<string, string>();
  let i = name.length;
  while (line[i] === ';') {
    const eq = line.indexOf('=', i);
    if (eq < 0) return null;
    const paramName = line.slice(i + 1, eq).toUpperCase();
    i = eq + 1;
    const values: string[] = [];
    for (;;) {
      if (line[i] === '"') {
        const close = line.indexOf('"', i + 1);
        if (close < 0) return null;
        values.push(line.slice(i + 1, close));
        i = close + 1;
      } else {
        const end = /[;:,]/.exec(line.slice(i));
        if (!end) return null;
        values.push(line.slice(i, i + end.index));
        i += end.index;
      }
      if (line[i] !== ',') break;
      i++;
    }
    params.set(paramName, values.join(','));
  }
  if (line[i] !== ':') return null;
  return { name, params, value: line.slice(i + 1) };
}

/** A TEXT value with its escapes undone: \\ \; \, \n and \N. */
export function unescapeText(value: string): string {
  return value.replace(/\\([\\;,nN])/g, (_, c: string) => (c === 'n' || c === 'N' ? '\n' : c));
}
