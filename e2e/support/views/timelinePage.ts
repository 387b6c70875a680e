// A page model of the timeline.
import type { Page } from 'playwright-core';

export class TimelinePage {
  constructor(readonly page: Page) {}

  get enableButton() {
    return this.page.getByRole('button', { name: 'Enable timeline' });
  }
  get checkNow() {
    return this.page.getByRole('button', { name: 'Check now' });
  }
  get summary() {
    return this.page.locator('.headrow .sub');
  }
  get rows() {
    return this.page.locator('table.grid tbody tr[data-row]');
  }
  get emptyCard() {
    return this.page.locator('.empty.card');
  }
  row(title: string) {
    return this.rows.filter({ has: this.page.getByRole('checkbox', { name: `Select ${title}`, exact: true }) });
  }
  tick(title: string) {
    return this.page.getByRole('checkbox', { name: `Select ${title}`, exact: true });
  }
  async apps(): Promise<string[]> {
    return this.rows.locator('.chip.tag').allTextContents();
  }
  get selectedLine() {
    return this.page.locator('.card .sub.mono');
  }
  get project() {
    return this.page.getByLabel('Project', { exact: true });
  }
  get logButton() {
    return this.page.getByRole('button', { name: 'Log as entry' });
  }
}
