import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const distDir = join(repoRoot, 'dist');

/** The built page; the suite fails with a clear message when `npm run build` has not run. */
export function requireDist(): string {
  if (!existsSync(join(distDir, 'index.html'))) {
    throw new Error(`no built UI at ${distDir}: run "npm run build" before the end-to-end tests`);
  }
  return distDir;
}
