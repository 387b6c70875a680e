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
    // Only the outermost event is timed: a handler may dispatch another listed event (a
    // download clicks a link), whose span lies inside and must not restart the outer one. An
    // event stopped before it bubbled back is done dispatching when the next one arrives.
    let outer: Event | null = null;
    let start = 0;
    for (const type of eventTypes) {
      window.addEventListener(
        type,
        (event) => {
          if (outer !== null && outer.eventPhase !== Event.NONE) return;
          outer = event;
          start = performance.now();
        },
        true,
      );
      window.addEventListener(type, (event) => {
        if (event !== outer) return;
        times.push(performance.now() - start);
        outer = null;
      });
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
