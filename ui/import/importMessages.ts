// The texts the import view shows after an import, from its counts.
import type { ClientsProjectsPreview, ImportCounts } from '../model/clientsImport';
import type { DateOrder } from '../model/dateParts';

export function entriesImportedToast(added: number): string {
  return added > 0 ? `Imported ${added} entries. Now set the rates.` : 'Nothing new — all rows were already imported.';
}

export function entriesActivity(added: number, source: string): string {
  return `Imported ${added} entries from ${source}`;
}

/** `noun` is the persona's project noun, lower-cased. */
export function clientsImportedToast(counts: ImportCounts, noun: string): string {
  return counts.projects > 0 || counts.clients > 0
    ? `Imported ${counts.projects} ${noun}(s) and ${counts.clients} client(s).`
    : 'Nothing new — these already exist.';
}

export function clientsActivity(counts: ImportCounts, noun: string): string {
  return `Imported ${counts.projects} ${noun}(s), ${counts.clients} client(s), ${counts.tasks} task(s)`;
}

export function createdAnything(counts: ImportCounts): boolean {
  return counts.clients + counts.projects + counts.tasks > 0;
}

export function entriesSummary(rows: number, errors: number, order: DateOrder): string {
  return `${rows} rows parsed · ${errors} skipped · dates read as ${order === 'DMY' ? 'D/M/Y' : 'M/D/Y'}`;
}

export function clientsSummary(preview: ClientsProjectsPreview, errors: number, noun: string): string {
  return (
    `${preview.rows} rows parsed · ${errors} skipped · ${preview.newClients} new client(s), ` +
    `${preview.newProjects} new ${noun}(s), ${preview.tasks} task(s)`
  );
}

/** How many errors and rows a preview shows; the counts always cover them all. */
export const previewErrorLimit = 5;
export const previewRowLimit = 8;
