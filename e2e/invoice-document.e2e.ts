// The invoice document against the native side: "↧ PDF" hands it to save_invoice, which writes
// a private file; Chromium prints that file to PDF and pdftotext reads the text back. A
// document built from hostile texts parses with no element, attribute or script of its own.
import { readFileSync, rmSync, statSync } from 'node:fs';
import { afterEach, describe, expect, it } from 'vitest';
import { openNative, type NativeApp } from './support/modes';
import { printedPdfText } from './support/pdfText';
import { seededSet, type SeedSet } from './support/seed';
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

interface Texts {
  client: string;
  address: string;
  line: string;
  notes: string;
  business: string;
  card: string;
  upi: string;
}

function documentSet(texts: Texts): SeedSet {
  const set = seededSet({
    currency: '$',
    businessName: texts.business,
    address: texts.address,
    taxId: 'TAX-1',
    stripeLink: texts.card,
    upiLink: texts.upi,
  });
  set.clients = [{ id: 'c1', name: texts.client, email: '', address: texts.address, defaultRate: 80 }];
  set.invoices = [
    {
      id: 'i1',
      number: 'INV-0042',
      clientId: 'c1',
      issuedAt: T0,
      dueAt: T0 + 14 * 86_400_000,
      status: 'sent',
      payments: [{ date: T0, amount: 100, method: 'manual', ref: '' }],
      creditNote: 0,
      lines: [
        { description: texts.line, hours: 2.5, rate: 80, amount: 200 },
        { description: 'Expense: Train', hours: 1, rate: 42, amount: 42 },
      ],
      subtotal: 242,
      taxRate: 10,
      taxLabel: 'VAT',
      total: 266,
      notes: texts.notes,
    },
  ];
  return set;
}

/** Exports the seeded invoice through "↧ PDF" and returns the file save_invoice wrote. */
async function exportDocument(set: SeedSet): Promise<string> {
  app = await openNative(set, { clockAt: new Date(T0) }, 'invoices', { fakeOpener: true });
  const shell = new ShellPage(app.page);
  await shell.waitLoaded();
  await new InvoicesPage(app.page).row('INV-0042').getByRole('button', { name: '↧ PDF' }).click();
  await shell.expectToast(
    'Invoice opened in your browser — print or save as PDF from there.',
  );
  await expect.poll(() => app!.harness.openedTargets().length).toBe(1);
  const [path] = app.harness.openedTargets();
  written.push(path!);
  return path!;
}

/** Every element with its attribute names, and whether any script ran, as Chromium parsed the file. */
async function parsedShape(path: string): Promise<{ shape: string[]; ran: boolean }> {
  const page = await app!.context.newPage();
  let ran = false;
  page.on('dialog', (dialog) => {
    ran = true;
    void dialog.dismiss();
  });
  await page.goto(`file://${path}`);
  const shape = await page.evaluate(() =>
    [...document.querySelectorAll('*')].map((el) => `${el.tagName}[${el.getAttributeNames().join(',')}]`),
  );
  ran ||= await page.evaluate(() => (window as unknown as { pwned?: boolean }).pwned === true);
  await page.close();
  return { shape, ran };
}

const benign: Texts = {
  client: 'Acme Ltd',
  address: 'Main Street 1',
  line: 'Homepage design',
  notes: 'Thank you for your business',
  business: 'Studio North',
  card: 'https://pay.example.com/inv-42',
  upi: 'upi://pay?pa=studio@bank',
};

describe('the invoice document', () => {
  it('is written to a private file that prints to PDF with every figure', async () => {
    const path = await exportDocument(documentSet(benign));
    expect(path).toMatch(/^\/tmp\/brevlin-invoice-\d+-[A-Za-z0-9]{6}\.html$/);
    expect(statSync(path).mode & 0o777).toBe(0o600);

    const text = await printedPdfText(app!.context, path);
    for (const part of [
      'INVOICE',
      'INV-0042',
      'Studio North',
      'Bill to',
      'Acme Ltd',
      'Homepage design',
      'Expense: Train',
      '$200',
      '$42',
      'Subtotal $242',
      'VAT 10%',
      'Paid $100',
      'Balance due $166',
      'Pay via UPI: upi://pay?pa=studio@bank',
      'Pay by card: https://pay.example.com/inv-42',
    ]) {
      expect(text).toContain(part);
    }
    expect(text).not.toContain('Total due');
  });

  it('built from hostile texts adds no element, attribute or script', async () => {
    const refusedLink = 'javascript:window.pwned=true';
    // The same document from plain texts, whose card link is refused too.
    const expected = await parsedShape(await exportDocument(documentSet({ ...benign, card: refusedLink })));
    await app!.stop();
    app = null;
    const bad = `"'><script>window.pwned=true</script><img src=x onerror="window.pwned=true;alert(1)">`;
    const hostile: Texts = {
      client: bad,
      address: `</p><iframe srcdoc="<script>parent.pwned=true</script>"></iframe>`,
      line: bad,
      notes: `' onmouseover='window.pwned=true`,
      business: bad,
      card: refusedLink,
      upi: `upi://pay?pn=${bad}`,
    };
    const path = await exportDocument(documentSet(hostile));
    const html = readFileSync(path, 'utf8');
    const got = await parsedShape(path);
    expect(got.ran).toBe(false);
    expect(expected.ran).toBe(false);
    expect(got.shape).toEqual(expected.shape);
    expect(got.shape).not.toContain('A[href]');
    expect(html).not.toContain('javascript:');
    expect(html).toContain('&lt;script&gt;');
  });
});
