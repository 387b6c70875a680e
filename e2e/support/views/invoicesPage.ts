// A page model of the invoice builder and the invoices list.
import type { Page } from 'playwright-core';

export class InvoicesPage {
  constructor(readonly page: Page) {}

  row(number: string) {
    return this.page.locator('table.grid tbody tr', { has: this.page.getByText(number, { exact: true }) });
  }
  chip(number: string) {
    return this.row(number).locator('.chip:not(.dimchip)');
  }
  button(number: string, name: string) {
    return this.row(number).getByRole('button', { name, exact: true });
  }
  get builderSub() {
    return this.page.locator('.headrow .sub');
  }
  get totalDue() {
    return this.page.locator('.totalsbox .grand span').nth(1);
  }
}
