// A page model of the import view, and of dropping a file on the window.
import type { Page } from 'playwright-core';

export class ImportPage {
  constructor(readonly page: Page) {}

  /** Drops one file on the window as the desktop would. */
  async dropFile(name: string, text: string, type: string): Promise<void> {
    const dataTransfer = await this.page.evaluateHandle(
      ({ name, text, type }) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([text], name, { type }));
        return transfer;
      },
      { name, text, type },
    );
    await this.page.dispatchEvent('body', 'dragover', { dataTransfer });
    await this.page.dispatchEvent('body', 'drop', { dataTransfer });
  }

  tab(name: string) {
    return this.page.getByRole('tab', { name, exact: true });
  }
  async chooseEntriesFile(name: string, text: string): Promise<void> {
    await this.page.getByLabel('Time entries CSV file').setInputFiles({ name, mimeType: 'text/csv', buffer: Buffer.from(text) });
  }
  async chooseClientsFile(name: string, text: string): Promise<void> {
    await this.page.getByLabel('Clients and projects CSV file').setInputFiles({ name, mimeType: 'text/csv', buffer: Buffer.from(text) });
  }
  get entriesSummary() {
    return this.page.getByLabel('Time entries preview').locator('p').first();
  }
  get clientsSummary() {
    return this.page.getByLabel('Clients preview').locator('p').first();
  }
  get skipped() {
    return this.page.getByLabel('Skipped rows').locator('li');
  }
  /** The preview table's cells, row by row. */
  async previewCells(): Promise<string[][]> {
    return this.page
      .locator('.card table.grid tbody tr')
      .evaluateAll((rows) => rows.map((row) => Array.from(row.querySelectorAll('td'), (td) => td.textContent ?? '')));
  }
  importButton(name: string) {
    return this.page.getByRole('button', { name, exact: true });
  }
}
