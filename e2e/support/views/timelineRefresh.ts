// The timeline's 5-second refresh under the test's control: the page's clock stands still and
// moves on a quarter second at a time, and the bridge's `load_timeline` calls are counted, so
// a test can time the one step whose timer sent a refresh, up to the frame after its reply.
import type { Page } from 'playwright-core';
import type { ThreadClock } from '../threadTime';
import { settled } from '../timings';

interface RefreshCount {
  sent: number;
  answered: number;
  /** Resolves the test's wait once every call sent has its reply. */
  onAnswered: (() => void) | null;
}

interface CountedWindow {
  __BREVLIN__: { invoke(name: string, args: object): Promise<unknown> };
  refreshCount: RefreshCount;
}

const stepMs = 250;
// More steps than one refresh period holds.
const maxSteps = 5_000 / stepMs + 4;
const replyTimeoutMs = 10_000;

/** Stops the page's clock and counts the refresh's calls from now on. */
export async function takeRefreshClock(page: Page): Promise<void> {
  const at = await page.evaluate(() => Date.now());
  await page.clock.pauseAt(at + 100);
  await page.evaluate(() => {
    const counted = window as unknown as CountedWindow;
    const count: RefreshCount = { sent: 0, answered: 0, onAnswered: null };
    counted.refreshCount = count;
    const bridge = counted.__BREVLIN__;
    const invoke = bridge.invoke.bind(bridge);
    // The page reads the bridge's invoke at every call. The count goes up before the caller
    // goes on with the reply, which it then handles, render included, within the same task.
    bridge.invoke = (name, args) => {
      if (name !== 'load_timeline') return invoke(name, args);
      count.sent += 1;
      return invoke(name, args).finally(() => {
        count.answered += 1;
        if (count.answered === count.sent) count.onAnswered?.();
      });
    };
  });
}

const sentSoFar = (page: Page) => page.evaluate(() => (window as unknown as CountedWindow).refreshCount.sent);

// Resolves once every call sent has its reply (a refresh may send a second call after the first
// reply, within the same task). The page's timers run on the stopped clock, so the time limit
// is kept here.
async function answered(page: Page): Promise<void> {
  let limit: ReturnType<typeof setTimeout> | undefined;
  const wait = page.evaluate(
    () =>
      new Promise<void>((resolve) => {
        const count = (window as unknown as CountedWindow).refreshCount;
        if (count.answered === count.sent) return resolve();
        count.onAnswered = () => {
          count.onAnswered = null;
          resolve();
        };
      }),
  );
  const late = new Promise<never>((_, reject) => {
    limit = setTimeout(() => reject(new Error(`the refresh got no reply within ${replyTimeoutMs} ms`)), replyTimeoutMs);
  });
  try {
    await Promise.race([wait, late]);
  } finally {
    clearTimeout(limit);
  }
}

export interface RefreshTiming {
  /** Thread time of the step that sent the refresh, up to the frame after its reply, in ms. */
  refresh: number;
  /** Thread time of each step before it (the root's one-second tick, other timers), in ms. */
  quiet: number[];
}

/** Moves the page's clock on step by step until a refresh goes out, and times that step. */
export async function timeNextRefresh(page: Page, threadMs: ThreadClock): Promise<RefreshTiming> {
  const quiet: number[] = [];
  const sent = await sentSoFar(page);
  for (let step = 0; step < maxSteps; step++) {
    const before = await threadMs();
    await page.clock.runFor(stepMs);
    if ((await sentSoFar(page)) === sent) {
      await settled(page);
      quiet.push((await threadMs()) - before);
      continue;
    }
    await answered(page);
    // The frame that shows the reply: its style, layout and observers.
    await new Promise((resolve) => setTimeout(resolve, 50));
    await settled(page);
    return { refresh: (await threadMs()) - before, quiet };
  }
  throw new Error(`no refresh went out within ${maxSteps * stepMs} ms of the page's clock`);
}
