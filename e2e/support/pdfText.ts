// A generated document as a reader of its PDF sees it: Chromium prints the file to PDF and
// pdftotext reads the text back, laid out as on the page. The documents open in the user's
// browser, so one that holds a script fails here.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { BrowserContext } from 'playwright-core';

export async function printedPdfText(context: BrowserContext, path: string): Promise<string> {
  const page = await context.newPage();
  await page.goto(`file://${path}`);
  const scripts = await page.evaluate(() => document.scripts.length);
  if (scripts > 0) {
    await page.close();
    throw new Error(`${path} holds ${scripts} script(s)`);
  }
  const pdf = await page.pdf({ format: 'A4' });
  await page.close();
  const folder = mkdtempSync(join(tmpdir(), 'brevlin-e2e-pdf-'));
  try {
    writeFileSync(join(folder, 'document.pdf'), pdf);
    return execFileSync('pdftotext', ['-layout', join(folder, 'document.pdf'), '-'], { encoding: 'utf8' });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
