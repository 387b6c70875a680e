// A page model of the timesheet.
import type { Page } from 'playwright-core';

export class TimesheetPage {
  constructor(readonly page: Page) {}

  get weekLabel() {
    return this.page.locator('.headrow .sub');
  }
  get rows() {
    return this.page.locator('table.tsheet tbody tr');
  }
  get footer() {
    return this.page.locator('table.tsheet tfoot tr');
  }
  /** The cell of a day, by the start of its accessible label (the local date). */
  cell(dateText: string, state: 'empty' | 'filled') {
    return this.page.getByRole('button', { name: new RegExp(`^${dateText.replace(/[/.]/g, '\\$&')} ${state === 'empty' ? 'empty' : '[0-9.]+ hours'}`) });
  }
  get hours() {
    return this.page.getByPlaceholder('Hours', { exact: true });
  }
  get note() {
    return this.page.getByPlaceholder('Note (optional)');
  }
  get logButton() {
    return this.page.getByRole('button', { name: 'Log', exact: true });
  }
  get calendarPanel() {
    return this.page.locator('.card', { hasText: 'Calendar events this week' });
  }
  calendarEvents() {
    return this.calendarPanel.locator('.calendar-event').allTextContents();
  }
  async importIcs(name: string, contents: Buffer): Promise<void> {
    await this.page.locator('input[type=file][accept=".ics,text/calendar"]').setInputFiles({ name, mimeType: 'text/calendar', buffer: contents });
  }
}
