// Debian's Chromium, launched headless by playwright-core; never a downloaded browser.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';

export const chromiumPath = process.env.BREVLIN_CHROMIUM ?? '/usr/bin/chromium';

export const chromiumArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export interface PageOptions {
  /** The fixed clock the page starts at. */
  clockAt: Date;
  /**
   * Whether the clock stands still at `clockAt` from the start, so that the page mounts at
   * exactly that moment and no timer fires until the test moves the clock. Otherwise it runs
   * on from `clockAt` in real time.
   */
  paused?: boolean;
  timezoneId?: string;
  locale?: string;
  viewport?: { width: number; height: number };
  colorScheme?: 'light' | 'dark';
  reducedMotion?: 'reduce' | 'no-preference';
}

export interface Session {
  context: BrowserContext;
  page: Page;
  /** Uncaught page errors, for tests that assert the page stayed healthy. */
  pageErrors: string[];
  close(): Promise<void>;
}

/**
 * A fresh browser with its own user-data dir and one page whose clock is installed (paused
 * time is driven by the test with `page.clock`). Scripts given as `initScripts` run before
 * the page's own, in order.
 */
export async function openSession(options: PageOptions, initScripts: string[] = []): Promise<Session> {
  const userDataDir = mkdtempSync(join(tmpdir(), 'brevlin-e2e-chromium-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: chromiumPath,
    headless: true,
    args: chromiumArgs,
    timezoneId: options.timezoneId ?? 'Europe/Berlin',
    locale: options.locale ?? 'en-US',
    viewport: options.viewport ?? { width: 1280, height: 860 },
    colorScheme: options.colorScheme ?? 'light',
    reducedMotion: options.reducedMotion ?? 'reduce',
  });
  const page = context.pages()[0] ?? (await context.newPage());
  const pageErrors: string[] = [];
  page.on('pageerror', (error) => pageErrors.push(error.message));
  // Init scripts first: they run before the fake clock and keep the real timers.
  for (const script of initScripts) await context.addInitScript({ content: script });
  if (options.paused) {
    await page.clock.install({ time: options.clockAt.getTime() - 1_000 });
    await page.clock.pauseAt(options.clockAt);
  } else {
    await page.clock.install({ time: options.clockAt });
  }
  return {
    context,
    page,
    pageErrors,
    async close() {
      await context.close();
      rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}
