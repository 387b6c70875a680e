// A page model of the time-entries view.
import type { Page } from 'playwright-core';

export class EntriesPage {
  constructor(readonly page: Page) {}

  get rows() {
    return this.page.locator('table.grid tbody tr[data-row]');
  }
  row(note: string) {
    return this.page.locator('table.grid tbody tr[data-row]').filter({ has: this.page.getByLabel(`Select ${note}`, { exact: true }) });
  }
  checkbox(note: string) {
    return this.page.getByLabel(`Select ${note}`, { exact: true });
  }
  get search() {
    return this.page.locator('#toolbar-search-input');
  }
  get selectedLine() {
    return this.page.locator('.headrow .mono.sub');
  }
  /** The selection labels of the rows shown, top to bottom. */
  async shownNotes(): Promise<string[]> {
    const labels = await this.rows.locator('input[type=checkbox]').evaluateAll((boxes) =>
      boxes.map((box) => box.getAttribute('aria-label') ?? ''),
    );
    return labels.map((label) => label.replace(/^Select /, ''));
  }
  manualField(label: string) {
    return this.page.locator('.card .startrow').getByLabel(label, { exact: true });
  }
  async logManual(fields: Record<string, string>): Promise<void> {
    for (const [label, value] of Object.entries(fields)) await this.manualField(label).fill(value);
    await this.page.getByRole('button', { name: '＋ Log entry' }).click();
  }
}
