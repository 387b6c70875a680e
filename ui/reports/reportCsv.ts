// The report's CSV of entries: every cell quoted, one row per entry of the range.
import { csvText } from '../model/csvCell';
import { toDayString } from '../model/days';
import { roundHalfUp } from '../model/decimal';
import type { DataSet, TimeEntry } from '../model/types';

const header = ['date', 'project', 'task', 'note', 'tags', 'hours', 'billable', 'invoiced'];

function quoted(text: string): string {
  return `"${text.replace(/"/g, '""')}"`;
}

/** Notes lose their line feeds, commas and double quotes, each replaced by a blank. */
function flatNote(note: unknown): string {
  return String(note ?? '').replace(/[\n,"]/g, ' ');
}

/** Hours to two decimals without trailing zeros: 1.5, not 1.50. */
export function csvHours(ms: number): string {
  return String(roundHalfUp(ms / 3_600_000, 2));
}

export function reportCsv(db: DataSet, entries: readonly TimeEntry[]): string {
  const projectName = new Map<string, string>();
  for (const p of db.projects) if (!projectName.has(p.id)) projectName.set(p.id, p.name);
  const taskName = new Map<string, string>();
  for (const t of db.tasks) if (!taskName.has(t.id)) taskName.set(t.id, t.name);
  const rows = [header.map(quoted).join(',')];
  for (const e of entries) {
    const tags = Array.isArray(e.tags) ? e.tags.join('|') : '';
    rows.push(
      [
        toDayString(e.startedAt),
        csvText(projectName.get(e.projectId)),
        csvText((e.taskId && taskName.get(e.taskId)) ?? ''),
        csvText(flatNote(e.note)),
        csvText(tags),
        csvHours(e.endedAt - e.startedAt),
        e.billable === true ? 'true' : 'false',
        e.invoicedId ? 'yes' : 'no',
      ]
        .map(quoted)
        .join(','),
    );
  }
  return rows.join('\n');
}
