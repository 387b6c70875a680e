// An expense with its receipt, billed by the invoice builder and then kept from deletion: as a
// plain page (the receipt is only a name) and against the native side (a real file in the
// receipts folder, opened through the desktop's opener, which the harness stands in for).
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openNative, type NativeApp } from './support/modes';
import { usePlainSite } from './support/plainSite';
import { entry, seededSet, type SeedSet } from './support/seed';
import { ShellPage } from './support/shellPage';
import { ExpensesPage } from './support/views/expensesPage';
import { T0 } from './support/views/flows';
import { InvoicesPage } from './support/views/invoicesPage';

const receiptBytes = Buffer.from('%PDF-1.4 taxi receipt\n');
/** Midnight starting 9 June 2026 in the page's time zone, Berlin. */
const berlinJune9 = Date.parse('2026-06-08T22:00:00Z');

interface SavedExpenses {
  expenses: { description: string; amount: number; clientId: string; receiptName?: string; invoicedId: string | null; date: number }[];
  invoices: { id: string; number: string; lines: { description: string; amount: number }[] }[];
}

function billingSet(): SeedSet {
  const set = seededSet({ currency: '$', invoicePrefix: 'INV-', nextInvoiceNumber: 1, taxRate: 10 });
  set.entries = [{ ...entry('e1', 'p1', T0 - 86_400_000, 2), note: 'Homepage' }];
  return set;
}


interface ReceiptMode {
  /** The toast after picking the file. */
  pickedToast: string;
  /** The receipt button's text once the file is recorded. */
  button: RegExp;
  /** The row's receipt link. */
  link: string;
}

/** Adds the expense with a receipt picked in the form, and checks its row, head figure and badge. */
async function addExpenseWithReceipt(page: Page, shell: ShellPage, mode: ReceiptMode): Promise<void> {
  const view = new ExpensesPage(page);
  await expect.poll(() => view.headFigure.textContent()).toBe('0 unbilled · $0');
  expect(await shell.navItem('Expenses').locator('.nav-badge').count()).toBe(0);
  await page.getByLabel('Date', { exact: true }).fill('2026-06-09');
  await view.attach('taxi receipt.pdf', receiptBytes);
  await shell.expectToast(mode.pickedToast);
  await expect.poll(() => view.receiptButton.textContent()).toMatch(mode.button);
  await view.add('Taxi', '18.40');
  await shell.expectToast('Expense saved.');
  await expect.poll(() => view.headFigure.textContent()).toBe('1 unbilled · $18.4');
  expect(await shell.navItem('Expenses').locator('.nav-badge').textContent()).toBe('1');
  expect(await view.receiptButton.textContent()).toBe('📎 receipt');
  expect((await view.cells('Taxi')).slice(1)).toEqual(['Taxi', 'Acme', mode.link, '$18.4', 'unbilled', '✕']);
}

/** Bills the expense with the client's time, then finds it invoiced and without its delete button. */
async function billAndLock(page: Page, shell: ShellPage): Promise<void> {
  await shell.navItem('Time Entries').click();
  await page.getByLabel('Select Homepage', { exact: true }).check();
  await page.getByRole('button', { name: /^Invoice selected/ }).click();
  const builder = new InvoicesPage(page);
  await expect.poll(() => builder.builderSub.textContent()).toBe('2 lines from 1 selected entries');
  await expect.poll(() => page.locator('table.grid tbody tr').nth(1).locator('td').allTextContents()).toEqual(['Expense: Taxi', '1', '$18.4', '$18.4']);
  await page.getByRole('button', { name: 'Create draft invoice' }).click();
  await shell.expectToast('Draft INV-0001 created ($196). Find it under Invoices.');
  await shell.navItem('Expenses').click();
  const view = new ExpensesPage(page);
  await expect.poll(() => view.cells('Taxi').then((c) => c.slice(5))).toEqual(['invoiced', '']);
  expect(await view.row('Taxi').getByTitle('Delete expense').count()).toBe(0);
  expect(await view.headFigure.textContent()).toBe('0 unbilled · $0');
  expect(await shell.navItem('Expenses').locator('.nav-badge').count()).toBe(0);
}

function checkSaved(saved: SavedExpenses, receiptName: string | RegExp): void {
  const [invoice] = saved.invoices;
  expect(invoice!.lines.map((l) => [l.description, l.amount])).toEqual([
    ['Site (1 entry)', 160],
    ['Expense: Taxi', 18.4],
  ]);
  const [expense] = saved.expenses;
  expect(expense).toMatchObject({ description: 'Taxi', amount: 18.4, clientId: 'c1', invoicedId: invoice!.id, date: berlinJune9 });
  expect(expense!.receiptName).toMatch(receiptName);
}

describe('expenses in the browser', () => {
  const plain = usePlainSite({ failOnPageErrors: true });

  it('records the receipt name, bills the expense with the builder and then keeps it', async () => {
    const app = await plain.open(billingSet(), { clockAt: new Date(T0) }, 'expenses');
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();
    await addExpenseWithReceipt(app.page, shell, {
      pickedToast: 'Receipt name recorded (desktop app stores the actual file).',
      button: /^📎taxi receipt$/,
      link: '📎 taxi receipt.pdf',
    });
    // Without the desktop app there is no file to open: the click does nothing.
    await new ExpensesPage(app.page).row('Taxi').getByRole('button', { name: '📎 taxi receipt.pdf' }).click();
    await billAndLock(app.page, shell);
    const savedSet = async () => (await shell.browserDataSet()) as unknown as SavedExpenses;
    await expect.poll(async () => (await savedSet()).expenses?.[0]?.invoicedId ?? null).not.toBeNull();
    checkSaved(await savedSet(), /^taxi receipt\.pdf$/);
  });
});

describe('expenses against the database', () => {
  let app: NativeApp | null = null;
  afterEach(async () => {
    const errors = app?.pageErrors ?? [];
    await app?.stop();
    app = null;
    if (errors.length > 0) throw new Error(errors.join('\n'));
  });

  it('stores the receipt in the receipts folder, opens it, bills the expense and then keeps it', async () => {
    app = await openNative(billingSet(), { clockAt: new Date(T0) }, 'expenses', { fakeOpener: true });
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();
    await addExpenseWithReceipt(app.page, shell, {
      pickedToast: 'Receipt saved to brevlin/receipts.',
      button: /^📎\d{10}_t$/,
      link: '📎 taxi_receipt.pdf',
    });
    // The store saves 250 ms after the change; on a busy machine the round trip takes longer.
    const savedSet = () => app!.harness.storedDataSet() as unknown as SavedExpenses;
    await expect.poll(() => savedSet().expenses?.[0]?.receiptName).toMatch(/^\d{10}_taxi_receipt\.pdf$/);
    const stored = savedSet().expenses[0]!.receiptName!;
    const file = join(app.harness.home, 'Documents', 'brevlin', 'receipts', stored);
    expect(existsSync(file) && readFileSync(file).equals(receiptBytes)).toBe(true);

    await new ExpensesPage(app.page).row('Taxi').getByRole('button', { name: '📎 taxi_receipt.pdf' }).click();
    await expect.poll(() => app!.harness.openedTargets()).toEqual([file]);

    await billAndLock(app.page, shell);
    await expect.poll(() => savedSet().expenses[0]!.invoicedId).not.toBeNull();
    checkSaved(savedSet(), stored);
  });
});
