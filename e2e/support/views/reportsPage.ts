// A page model of the reports view.
import type { Download, Page } from 'playwright-core';
import { ShellPage } from '../shellPage';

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
  get dayChart() {
    return this.page.locator('svg[aria-label="Hours per day"]');
  }
  /** How many bars the chart draws: one sub-outline each, in the outlines of both kinds. */
  dayBarCount(): Promise<number> {
    return this.dayChart.locator('path.day-bar').evaluateAll((paths) => paths.reduce((n, p) => n + (p.getAttribute('d') ?? '').split('M').length - 1, 0));
  }
  /** Points at the foot of bar n, as a reader does for its tooltip, and reads the tooltip. */
  async dayBarTitle(n: number): Promise<string | null> {
    const count = await this.dayBarCount();
    const box = (await this.dayChart.boundingBox())!;
    const width = (box.width + 2) / count - 2;
    await this.page.mouse.move(box.x + n * (width + 2) + width / 2, box.y + box.height - 0.5);
    return this.dayChart.locator('rect.day-bar-hover title').textContent();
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
    return new ShellPage(this.page).download(() => this.exportButton(label).click());
  }
}
