// The estimate and recurring scenarios, run against the plain page and against the native side:
// writing an estimate in the builder, carrying it to accepted, converting it and finding its
// draft invoice in the list; a recurring template marked due and built into a draft.
import { expect } from 'vitest';
import { entry, seededSet } from '../seed';
import { T0, type Flow } from './flows';
import { InvoicesPage } from './invoicesPage';

interface SavedEstimates {
  recurring: { description: string; nextRun: string; builtCount: number }[];
  entries: { id: string; invoicedId: string | null }[];
  estimates: { number: string; status: string; lines: { amount: number }[]; subtotal: number; total: number }[];
  invoices: { number: string; status: string; lines: { amount: number }[]; subtotal: number; total: number }[];
  settings: Record<string, unknown>;
}


export const estimateFlows: Flow[] = [
  {
    name: 'an estimate goes from draft to converted and its draft invoice is in the list',
    seed: seededSet({ currency: '$', invoicePrefix: 'INV-2026-', nextInvoiceNumber: 7, taxRate: 10, taxLabel: 'VAT' }),
    hash: 'estimates',
    async run(app) {
      const { page } = app;
      const list = new InvoicesPage(page);
      await expect.poll(() => page.locator('td.empty').textContent()).toBe('No estimates yet. Create one, then send its PDF.');
      await page.getByRole('button', { name: '＋ New estimate' }).click();
      await page.getByLabel('Line 1 description').fill('Workshop');
      await page.getByLabel('Line 1 quantity').fill('3');
      await page.getByLabel('Line 1 rate').fill('19.99');
      await page.getByRole('button', { name: '＋ Add line' }).click();
      await page.getByLabel('Line 2 description').fill('Travel');
      await page.getByLabel('Line 2 rate').fill('40.03');
      await expect.poll(() => page.locator('.estimate-total').textContent()).toBe('Total $110');
      await page.getByRole('button', { name: 'Save estimate' }).click();
      await app.shell.expectToast('Estimate EST-2026-001 saved as draft.');
      await list.button('EST-2026-001', 'Mark sent').click();
      await list.button('EST-2026-001', 'Accept').click();
      await list.button('EST-2026-001', 'Convert → Invoice').click();
      await app.shell.expectToast('Converted to invoice draft — see Invoices.');
      await expect.poll(() => list.chip('INV-2026-0007').textContent()).toBe('DRAFT');
      expect(await list.row('INV-2026-0007').locator('td.num.mono').textContent()).toBe('$110');
      await app.shell.navItem('Estimates').click();
      await expect.poll(() => list.chip('EST-2026-001').textContent()).toBe('CONVERTED');
      expect(await list.row('EST-2026-001').getByRole('button').allTextContents()).toEqual(['↧ PDF']);

      const set = (await app.saved()) as unknown as SavedEstimates;
      expect(set.estimates).toMatchObject([{ number: 'EST-2026-001', status: 'converted', subtotal: 100, total: 110 }]);
      expect(set.estimates[0]!.lines.map((l) => l.amount)).toEqual([59.97, 40.03]);
      expect(set.invoices).toHaveLength(1);
      expect(set.invoices[0]).toMatchObject({ number: 'INV-2026-0007', status: 'draft', subtotal: 100, total: 110 });
      expect(set.settings).toMatchObject({ nextInvoiceNumber: 8, nextEstimateNumber: 2 });
    },
  },
  {
    name: 'a tracked recurring template marked due builds one draft from the unbilled time',
    seed: {
      ...seededSet({ currency: '$', invoicePrefix: 'INV-', nextInvoiceNumber: 3, taxRate: 0 }),
      entries: [{ ...entry('e1', 'p1', T0 - 2 * 86_400_000, 2), note: 'Support' }],
      recurring: [
        {
          id: 't1',
          clientId: 'c1',
          description: 'Support retainer',
          amount: 0,
          cadenceMonths: 1,
          cadenceUnit: 'months',
          cadenceEvery: 1,
          kind: 'tracked',
          nextRun: '2026-06-01',
          active: true,
          builtCount: 0,
          completed: false,
        },
      ],
    },
    hash: 'invoices',
    async run(app) {
      const { page } = app;
      const row = page.locator('table.recurring tbody tr', { hasText: 'Support retainer' });
      await expect.poll(() => row.locator('.chip').textContent()).toBe('DUE');
      expect(await row.locator('td').allTextContents()).toEqual(['Support retainerDUE', 'Acme', 'tracked time', 'every month', '2026-06-01', 'Build draft ✕']);
      await row.getByRole('button', { name: 'Build draft' }).click();
      await app.shell.expectToast('Draft INV-0003 created from 1 unbilled entry — review the lines, then send. Nothing sends itself.');
      await expect.poll(() => row.locator('.chip').count()).toBe(0);
      expect(await row.locator('td').nth(4).textContent()).toBe('2026-07-01');
      await expect.poll(() => new InvoicesPage(page).chip('INV-0003').textContent()).toBe('DRAFT');
      const set = (await app.saved()) as unknown as SavedEstimates;
      expect(set.invoices).toMatchObject([{ number: 'INV-0003', status: 'draft', total: 160 }]);
      expect(set.entries[0]!.invoicedId).not.toBeNull();
      expect(set.recurring).toMatchObject([{ nextRun: '2026-07-01', builtCount: 1 }]);
      expect(set.settings.nextInvoiceNumber).toBe(4);
    },
  },
];
