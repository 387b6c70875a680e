// The components of an iCalendar file (RFC 5545, 3.4 and 3.6), nested by their BEGIN and END
// lines. A line belongs to the innermost open component only, so a VALARM's SUMMARY is never
// its event's, nor a STANDARD part's DTSTART its time zone's.
import { parseContentLine, unfoldIcs, type ContentLine } from './icsText';

export interface IcsComponent {
  /** Upper case. */
  name: string;
  lines: ContentLine[];
  children: IcsComponent[];
}

/**
 * Every component that the file closes, in the order of their END lines, each with the
 * components closed inside it. An END closes the innermost open component whatever it names,
 * and one never closed (a file cut short) is left out, as are lines outside every component.
 */
export function readIcsComponents(bytes: Uint8Array): IcsComponent[] {
  const closed: IcsComponent[] = [];
  const open: IcsComponent[] = [];
  for (const raw of unfoldIcs(bytes).split(/\r?\n|\r/)) {
    const line = parseContentLine(raw);
    if (!line) continue;
    if (line.name === 'BEGIN') {
      open.push({ name: line.value.trim().toUpperCase(), lines: [], children: [] });
    } else if (line.name === 'END') {
      const done = open.pop();
      if (!done) continue;
      closed.push(done);
      open[open.length - 1]?.children.push(done);
    } else {
      open[open.length - 1]?.lines.push(line);
    }
  }
  return closed;
}

/** The component's first line of that name (upper case), if any. */
export function firstLine(component: IcsComponent, name: string): ContentLine | undefined {
  return component.lines.find((line) => line.name === name);
}
