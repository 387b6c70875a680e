// A folder of its own for the files one test file writes (downloads, printed PDFs), made before
// its tests and removed after them.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll } from 'vitest';

export interface WorkFolder {
  /** The path of a file in the folder. */
  file(name: string): string;
}

/** Call once at the top of a test file. */
export function useWorkFolder(name: string): WorkFolder {
  let folder: string | null = null;
  beforeAll(() => {
    folder = mkdtempSync(join(tmpdir(), `brevlin-e2e-${name}-`));
  });
  afterAll(() => {
    if (folder) rmSync(folder, { recursive: true, force: true });
    folder = null;
  });
  return {
    file(fileName: string) {
      if (!folder) throw new Error('the work folder exists only while the file runs');
      return join(folder, fileName);
    },
  };
}
