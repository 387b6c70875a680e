// A page model of the settings view.
import type { Page } from 'playwright-core';

export class SettingsPage {
  constructor(readonly page: Page) {}

  field(label: string) {
    return this.page.getByLabel(label, { exact: true });
  }
  button(name: string) {
    return this.page.getByRole('button', { name, exact: true });
  }
  card(label: string) {
    return this.page.locator('.card.pad').filter({ has: this.page.locator('.sectlabel', { hasText: label }) });
  }
  /** Replaces the field's text by typing it key by key, then leaves the field. */
  async typeInto(label: string, text: string): Promise<void> {
    const input = this.field(label);
    await input.fill('');
    await input.pressSequentially(text);
    await input.blur();
  }
  /** Replaces the field's text in one paste-like change, then leaves the field. */
  async pasteInto(label: string, text: string): Promise<void> {
    const input = this.field(label);
    await input.fill(text);
    await input.blur();
  }
}
