import { describe, expect, it, vi } from 'vitest';
import { droppedToast, handleFileDrop, isCsvName } from './fileDrop';

function dropEvent(files: File[]): DragEvent {
  const event = new Event('drop', { cancelable: true }) as DragEvent;
  Object.defineProperty(event, 'dataTransfer', { value: { types: ['Files'], files } });
  return event;
}

describe('file drop', () => {
  it.each([
    ['Hours.CSV', true],
    ['hours.csv', true],
    ['hours.csv.pdf', false],
    ['csv', false],
  ])('%s is a CSV: %s', (name, csv) => {
    expect(isCsvName(name)).toBe(csv);
  });

  it('parses a dropped CSV with the settings rounding and reports rows and skipped rows', async () => {
    const parse = vi.fn(() => ({ rows: new Array(12).fill({}), errors: [] }));
    const onParsed = vi.fn();
    const event = dropEvent([new File(['date,hours\n'], 'Hours.CSV')]);
    handleFileDrop(event, parse, () => 6, onParsed);
    expect(event.defaultPrevented).toBe(true);
    await vi.waitFor(() => expect(onParsed).toHaveBeenCalledOnce());
    expect(parse).toHaveBeenCalledWith('date,hours\n', 6);
    const [name, parsed] = onParsed.mock.calls[0]!;
    expect(droppedToast(name, parsed)).toBe('Dropped Hours.CSV: 12 rows, 0 skipped. Review, then import.');
  });

  it('keeps other files from the browser without parsing them', () => {
    const parse = vi.fn();
    const event = dropEvent([new File(['%PDF'], 'scan.pdf')]);
    handleFileDrop(event, parse, () => 0, () => undefined);
    expect(event.defaultPrevented).toBe(true);
    expect(parse).not.toHaveBeenCalled();
  });

  it('says so when a dropped CSV cannot be read, and parses nothing', async () => {
    class FailingReader {
      error = new DOMException('permission denied', 'NotReadableError');
      onload: (() => void) | null = null;
      onerror: (() => void) | null = null;
      readAsText() {
        setTimeout(() => this.onerror?.(), 0);
      }
    }
    const toasts: unknown[] = [];
    const onToast = (e: Event) => toasts.push((e as CustomEvent).detail);
    window.addEventListener('brevlin-toast', onToast);
    vi.stubGlobal('FileReader', FailingReader);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    try {
      const parse = vi.fn();
      const onParsed = vi.fn();
      handleFileDrop(dropEvent([new File(['x'], 'locked.csv')]), parse, () => 0, onParsed);
      await vi.waitFor(() => expect(toasts).toEqual(['Could not read locked.csv: permission denied']));
      expect(parse).not.toHaveBeenCalled();
      expect(onParsed).not.toHaveBeenCalled();
    } finally {
      window.removeEventListener('brevlin-toast', onToast);
      vi.unstubAllGlobals();
      vi.restoreAllMocks();
    }
  });

  it('leaves drops without files alone', () => {
    const event = dropEvent([]);
    handleFileDrop(event, vi.fn(), () => 0, () => undefined);
    expect(event.defaultPrevented).toBe(false);
  });
});
