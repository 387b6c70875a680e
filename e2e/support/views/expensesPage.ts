// A page model of the expenses view.
import type { Page } from 'playwright-core';

export class ExpensesPage {
  constructor(readonly page: Page) {}

  get headFigure() {
    return this.page.locator('.headrow .sub');
  }
  field(placeholder: string) {
    return this.page.getByPlaceholder(placeholder, { exact: true });
  }
  get receiptButton() {
    return this.page.locator('label.btn', { has: this.page.locator('input[type=file]') });
  }
  async attach(name: string, bytes: Buffer): Promise<void> {
    await this.page.locator('input[type=file]').setInputFiles({ name, mimeType: 'application/pdf', buffer: bytes });
  }
  async add(description: string, amount: string): Promise<void> {
    await this.field('Description').fill(description);
    await this.field('Amount').fill(amount);
    await this.page.getByRole('button', { name: '＋ Add', exact: true }).click();
  }
  row(description: string) {
    return this.page.locator('table.grid tbody tr', { has: this.page.getByRole('cell', { name: description, exact: true }) });
  }
  cells(description: string) {
    return this.row(description).locator('td').allTextContents();
  }
}
