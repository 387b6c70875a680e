// The page thread's processor time spent in its tasks, as DevTools counts it: the script with
// the style, layout and painting it causes. It covers work that no input starts (a timer's, a
// reply's), which the event spans of timings.ts cannot hold. (DevTools' own script figure
// leaves out promise reactions, where replies are handled, so it is not used.) Counted in the
// thread's own processor time, so other work on a shared machine adds little to it.
import type { Page } from 'playwright-core';

/** Resolves with the page thread's processor time in tasks so far, in ms. */
export type ThreadClock = () => Promise<number>;

export async function threadClock(page: Page): Promise<ThreadClock> {
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable', { timeDomain: 'threadTicks' });
  return async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    const tasks = metrics.find((metric) => metric.name === 'TaskDuration');
    if (!tasks) throw new Error('DevTools reported no TaskDuration');
    return tasks.value * 1_000;
  };
}
