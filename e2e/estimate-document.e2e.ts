// The estimate document against the native side: "↧ PDF" hands it to save_invoice, Chromium
// prints the written file to PDF and pdftotext finds the number, the lines and the total.
import { rmSync } from 'node:fs';
import { afterEach, describe, expect, it } from 'vitest';
import { openNative, type NativeApp } from './support/modes';
import { printedPdfText } from './support/pdfText';
import { seededSet } from './support/seed';
import { ShellPage } from './support/shellPage';
import { T0 } from './support/views/flows';
import { InvoicesPage } from './support/views/invoicesPage';

let app: NativeApp | null = null;
const written: string[] = [];

afterEach(async () => {
  await app?.stop();
  app = null;
  for (const path of written.splice(0)) rmSync(path, { force: true });
});

describe('the estimate document', () => {
  it('prints to PDF with its number, lines and total', async () => {
    const set = seededSet({ currency: '$', businessName: 'Studio North', persona: 'construction' });
    set.estimates = [
      {
        id: 'q1',
        number: 'EST-2026-042',
        clientId: 'c1',
        issuedAt: T0,
        status: 'sent',
        lines: [
          { description: 'Kitchen tiling', hours: 3, rate: 19.99, amount: 59.97 },
          { description: 'Skip hire', hours: 1, rate: 40.03, amount: 40.03 },
        ],
        subtotal: 100,
        taxRate: 10,
        taxLabel: 'VAT',
        total: 110,
        notes: 'Valid for 30 days',
      },
    ];
    app = await openNative(set, { clockAt: new Date(T0) }, 'estimates', { fakeOpener: true });
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();
    await new InvoicesPage(app.page).button('EST-2026-042', '↧ PDF').click();
    await shell.expectToast('quote opened in your browser — print or save as PDF.');
    await expect.poll(() => app!.harness.openedTargets().length).toBe(1);
    const [path] = app.harness.openedTargets();
    written.push(path!);

    const text = await printedPdfText(app.context, path!);
    for (const part of [
      'QUOTE',
      'EST-2026-042',
      'Studio North',
      'Prepared for',
      'Acme',
      'Kitchen tiling',
      '$59.97',
      'Skip hire',
      '$40.03',
      'Subtotal $100',
      'VAT 10%',
      'Total $110',
      'Valid for 30 days',
    ]) {
      expect(text).toContain(part);
    }
  });
});
