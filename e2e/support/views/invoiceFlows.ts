// The invoice scenarios, run against the plain page and against the native side: picking
// entries, building the draft, and carrying it through its life to the saved data set.
import { expect } from 'vitest';
import { entry, seededSet, type SeedSet } from '../seed';
import type { Flow, ViewsApp } from './flows';
import { T0 } from './flows';
import { InvoicesPage } from './invoicesPage';

const day = 86_400_000;

interface SavedInvoice {
  id: string;
  number: string;
  status: string;
  total: number;
  creditNote?: number;
  payments: { amount: number; method: string }[];
}

interface SavedBilling {
  entries: { id: string; invoicedId: string | null }[];
  invoices: SavedInvoice[];
  activity: { kind: string; detail: string }[];
  settings: Record<string, unknown>;
}

async function saved(app: ViewsApp): Promise<SavedBilling> {
  return (await app.saved()) as unknown as SavedBilling;
}


function billingSet(extra: Partial<SeedSet> = {}): SeedSet {
  const set = seededSet({ currency: '$', invoicePrefix: 'INV-', nextInvoiceNumber: 1, taxRate: 10, dueDays: 14 });
  set.entries = [
    { ...entry('e1', 'p1', T0 - 3 * day, 2), note: 'Homepage' },
    { ...entry('e2', 'p1', T0 - 2 * day, 1.5), note: 'Logo' },
  ];
  return { ...set, ...extra };
}

function sentInvoice(fields: Record<string, unknown>) {
  return {
    id: 'i1',
    number: 'INV-0007',
    clientId: 'c1',
    issuedAt: T0 - 20 * day,
    dueAt: T0 + 10 * day,
    status: 'sent',
    payments: [],
    creditNote: 0,
    lines: [{ description: 'Site (2 entries)', hours: 3.5, rate: 80, amount: 280 }],
    subtotal: 280,
    taxRate: 10,
    taxLabel: 'GST',
    total: 308,
    notes: '',
    ...fields,
  };
}

export const invoiceFlows: Flow[] = [
  {
    name: 'picks entries, builds the draft, marks it sent and records the payment: PAID',
    seed: billingSet(),
    hash: 'entries',
    async run(app) {
      const view = new InvoicesPage(app.page);
      await app.page.getByLabel('Select Homepage', { exact: true }).check();
      await app.page.getByLabel('Select Logo', { exact: true }).check();
      await app.page.getByRole('button', { name: /^Invoice selected/ }).click();
      await expect.poll(() => view.builderSub.textContent()).toBe('1 line from 2 selected entries');
      await expect.poll(() => view.totalDue.textContent()).toBe('$308');
      await app.page.getByRole('button', { name: 'Create draft invoice' }).click();
      await app.shell.expectToast('Draft INV-0001 created ($308). Find it under Invoices.');
      await expect.poll(() => view.chip('INV-0001').textContent()).toBe('DRAFT');
      await view.button('INV-0001', 'Mark sent').click();
      await expect.poll(() => view.chip('INV-0001').textContent()).toBe('SENT');
      await view.button('INV-0001', 'Record payment').click();
      await expect.poll(() => view.chip('INV-0001').textContent()).toBe('PAID');
      expect(await view.row('INV-0001').textContent()).toContain('bal $0');

      const set = await saved(app);
      const [stored] = set.invoices;
      expect(stored).toMatchObject({ number: 'INV-0001', status: 'paid', total: 308, payments: [{ amount: 308, method: 'manual' }] });
      expect(set.entries.map((e) => e.invoicedId)).toEqual([stored!.id, stored!.id]);
      expect(set.settings.nextInvoiceNumber).toBe(2);
      expect(set.activity.map((a) => a.detail)).toEqual(['Invoice INV-0001 marked sent', 'Payment recorded on INV-0001']);
    },
  },
  {
    name: 'a half credit lowers the balance and the payment settles the rest',
    seed: billingSet({ invoices: [sentInvoice({ total: 101 })] }),
    hash: 'invoices',
    async run(app) {
      const view = new InvoicesPage(app.page);
      await view.button('INV-0007', '½ Credit').click();
      await expect.poll(() => view.row('INV-0007').locator('small').textContent()).toBe('bal $50');
      expect(await view.chip('INV-0007').textContent()).toBe('SENT');
      await view.button('INV-0007', 'Record payment').click();
      await expect.poll(() => view.chip('INV-0007').textContent()).toBe('PAID');
      const [stored] = (await saved(app)).invoices;
      expect(stored).toMatchObject({ status: 'paid', creditNote: 51, payments: [{ amount: 50 }] });
    },
  },
  {
    name: 'voiding an invoice hands its entries back to the entries view',
    seed: (() => {
      const set = billingSet({ invoices: [sentInvoice({ dueAt: T0 - day })] });
      set.entries = set.entries.map((e) => ({ ...e, invoicedId: 'i1' }));
      return set;
    })(),
    hash: 'invoices',
    async run(app) {
      const view = new InvoicesPage(app.page);
      expect(await view.chip('INV-0007').textContent()).toBe('OVERDUE');
      await view.row('INV-0007').getByTitle('Void invoice — releases its entries back to unbilled').click();
      await app.shell.expectToast('Invoice INV-0007 voided — its entries are unbilled again.');
      await expect.poll(() => view.chip('INV-0007').textContent()).toBe('VOID');
      await app.shell.navItem('Time Entries').click();
      const box = app.page.getByLabel('Select Homepage', { exact: true });
      await expect.poll(() => box.isEnabled()).toBe(true);
      expect(await app.page.locator('.stamp').count()).toBe(0);
      const set = await saved(app);
      expect(set.entries.map((e) => e.invoicedId)).toEqual([null, null]);
      expect(set.invoices[0]).toMatchObject({ status: 'void', number: 'INV-0007' });
    },
  },
];
