import { showToast } from '../model/toast';

/** What the drop toast counts of a parse result. */
export interface DroppedCsv {
  rows: readonly unknown[];
  errors: readonly string[];
}

export function isCsvName(name: string): boolean {
  return name.toLowerCase().endsWith('.csv');
}

export function droppedToast(name: string, parsed: DroppedCsv): string {
  return `Dropped ${name}: ${parsed.rows.length} rows, ${parsed.errors.length} skipped. Review, then import.`;
}

/** The file's text, read as UTF-8. */
export function readText(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsText(file);
  });
}

// A reader's error is a DOMException, which is not an Error everywhere.
function readFailure(error: unknown): string {
  const message = typeof error === 'object' && error !== null ? (error as { message?: unknown }).message : undefined;
  return typeof message === 'string' && message !== '' ? message : String(error);
}

/** Lets a drag of files be dropped on the window. */
export function allowFileDrag(event: DragEvent): void {
  if (event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files')) event.preventDefault();
}

/**
 * Handles a drop on the window: a CSV file is read and parsed for the import view; any other
 * drop of files is still kept from the browser, which would otherwise leave the page for the
 * file and lose what is on screen. A CSV that cannot be read is reported in a toast.
 */
export function handleFileDrop<T extends DroppedCsv>(
  event: DragEvent,
  parse: (text: string, roundMinutes: number) => T,
  roundMinutes: () => number,
  onParsed: (name: string, parsed: T) => void,
): void {
  const file = event.dataTransfer?.files?.[0];
  if (!file) return;
  event.preventDefault();
  if (!isCsvName(file.name)) return;
  readText(file)
    .then((text) => onParsed(file.name, parse(text, roundMinutes())))
    .catch((error: unknown) => {
      console.error('dropped file could not be read', error);
      showToast(`Could not read ${file.name}: ${readFailure(error)}`);
    });
}
