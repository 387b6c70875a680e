// Script time of the page's answer to an input, measured inside the page with the browser's
// performance clock: every listed event from its arrival at the window to its departure from
// it, which spans the handlers and React's synchronous render and commit of the update (the
// test's clock keeps running, in whole milliseconds; the root's one-second tick runs in a
// task of its own, outside these spans).
import type { Page } from 'playwright-core';

interface TimedWindow {
  updateTimes: number[];
}

export async function installTimings(page: Page, types: readonly string[] = ['keydown', 'input']): Promise<void> {
  await page.evaluate((eventTypes) => {
    const times: number[] = [];
    (window as unknown as TimedWindow).updateTimes = times;
    for (const type of eventTypes) {
      let start = 0;
      window.addEventListener(type, () => (start = performance.now()), true);
      window.addEventListener(type, () => times.push(performance.now() - start));
    }
  }, types);
}

/** The script time of the updates that one action caused, in ms. */
export async function timeAction(page: Page, action: () => Promise<void>): Promise<number> {
  await page.evaluate(() => ((window as unknown as TimedWindow).updateTimes.length = 0));
  await action();
  return page.evaluate(() => (window as unknown as TimedWindow).updateTimes.reduce((a, b) => a + b, 0));
}

/** The script time of the updates that one key press caused, in ms. */
export function pressAndTime(page: Page, key: string): Promise<number> {
  return timeAction(page, () => page.keyboard.press(key));
}

// Other work on a shared machine only ever adds time to a measurement, so the best of several
// runs is the update's own cost; every run is printed.
export function bestOf(label: string, times: number[]): number {
  console.log(`${label}, ms: ${times.map((t) => t.toFixed(0)).join(', ')}`);
  return Math.min(...times);
}
