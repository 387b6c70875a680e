// A page model of the shell: what the user sees around every view.
import type { Download, Page } from 'playwright-core';
import { expect } from 'vitest';

export class ShellPage {
  constructor(readonly page: Page) {}

  get splash() {
    return this.page.locator('.splash');
  }
  get sidebar() {
    return this.page.getByRole('complementary', { name: 'Primary navigation' });
  }
  navItem(label: string) {
    return this.sidebar.getByRole('button', { name: label, exact: false });
  }
  get currentNav() {
    return this.sidebar.locator('[aria-current="page"]');
  }
  get toast() {
    return this.page.locator('.toast');
  }
  get toastUndo() {
    return this.page.locator('.toast-undo');
  }
  get strip() {
    return this.page.locator('footer.punchstrip');
  }
  get stripTime() {
    return this.strip.locator('.pt');
  }
  get stopButton() {
    return this.strip.getByRole('button', { name: '■ Stop' });
  }
  get idleBar() {
    return this.page.locator('.idlebar');
  }
  get nudgeBar() {
    return this.page.locator('.nudgebar');
  }
  get helpSheet() {
    return this.page.locator('.help-sheet');
  }
  get mainArea() {
    return this.page.locator('.fade-in');
  }
  get onboarding() {
    return this.page.locator('.ob-wrap');
  }

  /** The toast's message without its Undo button; null while no toast shows. */
  async toastText(): Promise<string | null> {
    const message = this.toast.locator('span').first();
    return (await message.count()) === 0 ? null : message.textContent();
  }

  /** Waits until the toast's message is the text, or matches the pattern. */
  async expectToast(text: string | RegExp): Promise<void> {
    const shown = expect.poll(() => this.toastText());
    await (typeof text === 'string' ? shown.toBe(text) : shown.toMatch(text));
  }

  /** Runs the action and returns the download it starts. */
  async download(action: () => Promise<unknown>): Promise<Download> {
    const [download] = await Promise.all([this.page.waitForEvent('download'), action()]);
    return download;
  }

  title(): Promise<string> {
    return this.page.title();
  }

  /** Waits until the splash has given way to the shell, the onboarding or the load error. */
  async waitLoaded(): Promise<void> {
    await this.page.waitForSelector('.app:not(.splash), .ob-wrap, .splash .card');
  }

  /** Moves the page's fake clock forward, firing due timers once. */
  async advance(ms: number): Promise<void> {
    await this.page.clock.fastForward(ms);
  }

  /** The data set in browser storage (plain-page mode). */
  async browserDataSet(): Promise<Record<string, unknown> & { entries: { id: string; startedAt: number; endedAt: number; note: string; projectId: string }[]; settings: Record<string, unknown> }> {
    const text = await this.page.evaluate(() => localStorage.getItem('brevlin-db-v1'));
    if (text === null) throw new Error('nothing saved in browser storage');
    return JSON.parse(text);
  }
}
