// A page model of the Today view.
import type { Page } from 'playwright-core';

export class TodayPage {
  constructor(readonly page: Page) {}

  get bigFigure() {
    return this.page.locator('.headrow .big');
  }
  get figureLine() {
    return this.page.locator('.headrow .sub.mono');
  }
  get entryRows() {
    return this.page.locator('table.grid tbody tr');
  }
  get emptyCard() {
    return this.page.getByText('Add your first client →');
  }
  async cellsOf(row: number): Promise<string[]> {
    return this.entryRows.nth(row).locator('td').allTextContents();
  }
}
