// A page model of the clients-and-projects view.
import type { Page } from 'playwright-core';

export class ClientsPage {
  constructor(readonly page: Page) {}

  async openTab(name: RegExp): Promise<void> {
    await this.page.getByRole('tab', { name }).click();
  }
  /** Types into an add row's field and presses its add button. */
  async add(placeholder: string, name: string, button = '＋ Add'): Promise<void> {
    await this.page.getByPlaceholder(placeholder).fill(name);
    await this.page.getByRole('button', { name: button, exact: true }).click();
  }
  row(text: string) {
    return this.page.locator('table.grid tbody tr').filter({ hasText: text });
  }
  /** Fills an inline field and leaves it, which saves it. */
  async leave(label: string, value: string): Promise<void> {
    const field = this.page.getByLabel(label, { exact: true });
    await field.fill(value);
    await field.blur();
  }
}
