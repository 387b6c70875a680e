// A page model of the reports view.
import type { Download, Page } from 'playwright-core';

export class ReportsPage {
  constructor(readonly page: Page) {}

  get from() {
    return this.page.getByLabel('From', { exact: true });
  }
  get to() {
    return this.page.getByLabel('To', { exact: true });
  }
  get summary() {
    return this.page.locator('.report-summary');
  }
  get dayBars() {
    return this.page.locator('[aria-label="Hours per day"] > .day-bar');
  }
  get saveRange() {
    return this.page.getByRole('button', { name: '＋ Save range' });
  }
  get presetName() {
    return this.page.getByPlaceholder('Preset name e.g. Q2 Acme');
  }
  presetChips(name: string) {
    return this.page.locator('.recent-chip', { hasText: name });
  }
  deletePreset(name: string) {
    return this.page.getByRole('button', { name: `Delete preset ${name}`, exact: true });
  }
  exportButton(label: '↧ Export CSV' | '↧ Export XLS' | '↧ PDF / print') {
    return this.page.getByRole('button', { name: label, exact: true });
  }

  /** The cells of each body row of the table under a section heading. */
  async tableRows(heading: string): Promise<string[][]> {
    const table = this.page.locator(`h2:text-is("${heading}") ~ table`).first();
    return table.locator('tbody tr').evaluateAll((rows) => rows.map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent ?? '')));
  }

  /** Sets both range fields, as typing a date into each does. */
  async setRange(from: string, to: string): Promise<void> {
    await this.from.fill(from);
    await this.to.fill(to);
  }

  /** Clicks an export and waits for the download it starts. */
  async download(label: '↧ Export CSV' | '↧ Export XLS' | '↧ PDF / print'): Promise<Download> {
    const [download] = await Promise.all([this.page.waitForEvent('download'), this.exportButton(label).click()]);
    return download;
  }
}
