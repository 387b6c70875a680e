// Without the native side the invoice document prints in the page.
import { describe, expect, it } from 'vitest';
import { usePlainSite } from './support/plainSite';
import { seededSet } from './support/seed';
import { T0 } from './support/views/flows';
import { InvoicesPage } from './support/views/invoicesPage';

const plain = usePlainSite({ failOnPageErrors: true });

describe('invoices in the browser', () => {
  it('without the native side the document prints in a hidden frame', async () => {
    const set = seededSet({ currency: '$' });
    set.invoices = [
      {
        id: 'i1',
        number: 'INV-0003',
        clientId: 'c1',
        issuedAt: T0,
        dueAt: T0,
        status: 'sent',
        payments: [{ date: T0, amount: 8, method: 'manual', ref: '' }],
        creditNote: 0,
        lines: [{ description: 'Site (1 entry)', hours: 1, rate: 80, amount: 80 }],
        subtotal: 80,
        taxRate: 0,
        taxLabel: 'GST',
        total: 80,
        notes: '',
      },
    ];
    const app = await plain.open(set, { clockAt: new Date(T0) }, 'invoices');
    await app.page.evaluate(() => (window.print = () => undefined));
    await new InvoicesPage(app.page).row('INV-0003').getByRole('button', { name: '↧ PDF' }).click();
    const frame = app.page.frameLocator('#printframe');
    await expect.poll(() => frame.locator('body').textContent()).toContain('Balance due $72');
    expect(await frame.locator('body').textContent()).toContain('Paid $8');
  });
});
