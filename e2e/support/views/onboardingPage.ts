// A page model of the first-run wizard.
import type { Page } from 'playwright-core';

export class OnboardingPage {
  constructor(readonly page: Page) {}

  get currentStep() {
    return this.page.locator('.ob-steps .on');
  }
  persona(label: string) {
    return this.page.getByRole('button', { name: label, exact: false });
  }
  field(label: string) {
    return this.page.getByLabel(label, { exact: true });
  }
  async next(): Promise<void> {
    await this.page.getByRole('button', { name: 'Next →' }).click();
  }
  async back(): Promise<void> {
    await this.page.getByRole('button', { name: '← Back' }).click();
  }
  async skip(): Promise<void> {
    await this.page.getByRole('button', { name: 'Skip setup' }).click();
  }
  async logIt(): Promise<void> {
    await this.page.getByRole('button', { name: 'Log it →' }).click();
  }
}
