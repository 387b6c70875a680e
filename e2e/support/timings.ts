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

/**
 * Resolves after the browser's next rendering update, in which it lays out what the page drew
 * last. An action timed right after a large drawing would otherwise pay for that layout: the
 * first read of a layout figure in its handlers (React reads the focused element at each
 * commit) forces it. A new resize observer reports its first observation there; the page's
 * animation frames run on the test's clock and say nothing about the browser's.
 */
export function drawn(page: Page): Promise<void> {
  return page.evaluate(
    () =>
      new Promise<void>((resolve) => {
        const observer = new ResizeObserver(() => {
          observer.disconnect();
          resolve();
        });
        observer.observe(document.documentElement);
      }),
  );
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

interface EventTimedWindow {
  eventTimings: { name: string; start: number; duration: number }[];
}

// Events answered within this time are not reported by Event Timing: the browser's floor.
const eventTimingFloorMs = 16;
// The key that closes a series of timed actions; the page never sees it (see frameTimesOf).
const closingKey = 'F10';
const closingBusyMs = 40;

/**
 * Records the browser's Event Timing of every input from now on: the time from the input to
 * the next frame on screen after its handlers (rounded by the browser to 8 ms).
 */
export async function installEventTiming(page: Page): Promise<void> {
  await page.evaluate(
    ({ floor, key, busyMs }) => {
      const timings: EventTimedWindow['eventTimings'] = [];
      (window as unknown as EventTimedWindow).eventTimings = timings;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) timings.push({ name: entry.name, start: entry.startTime, duration: entry.duration });
      }).observe({ type: 'event', durationThreshold: floor } as PerformanceObserverInit);
      // The closing key holds the page for longer than the floor, so it is always reported.
      window.addEventListener(
        'keydown',
        (event) => {
          if (event.key !== key) return;
          event.stopImmediatePropagation();
          event.preventDefault();
          const until = Date.now() + busyMs;
          while (Date.now() < until);
        },
        true,
      );
    },
    { floor: eventTimingFloorMs, key: closingKey, busyMs: closingBusyMs },
  );
}

// The page's clock is the test's fake one, which runs on an offset of its own; Event Timing
// stamps inputs on the browser's real clock, which the document timeline reads (outside a
// frame: the time of the current task).
function realNow(page: Page): Promise<number> {
  return page.evaluate(() => Number(document.timeline.currentTime));
}

interface TaskScheduler {
  scheduler: { postTask(task: () => void, options: { priority: 'background' }): Promise<void> };
}

// Waits until the page has done the work its last input set off, rendering included: a
// background task runs only once no other task is waiting (the page's fake clock leaves
// the browser's own scheduler alone).
export function settled(page: Page): Promise<void> {
  return page.evaluate(() => (window as unknown as TaskScheduler).scheduler.postTask(() => undefined, { priority: 'background' }));
}

/**
 * Input to frame of each action, in ms, for actions run one after another, each once the page
 * has settled from the one before, so that a figure holds no other action's work: the slowest
 * input the action caused, or the browser's floor of 16 ms when all its inputs were answered
 * faster.
 * A last key press that the page holds for 40 ms closes the series: the browser reports
 * inputs in the order of their frames, so once that one is reported every earlier one is;
 * and a series whose closing key goes unreported fails instead of passing with floors.
 */
export async function frameTimesOf(page: Page, actions: (() => Promise<void>)[]): Promise<number[]> {
  const starts: number[] = [];
  for (const action of actions) {
    starts.push(await realNow(page));
    await action();
    await settled(page);
  }
  const closing = await realNow(page);
  await page.keyboard.press(closingKey);
  const closingEntry = (timings: EventTimedWindow['eventTimings']) =>
    timings.find((timing) => timing.name === 'keydown' && timing.start >= closing);
  const deadline = Date.now() + 10_000;
  let timings = await page.evaluate(() => (window as unknown as EventTimedWindow).eventTimings);
  while (!closingEntry(timings)) {
    if (Date.now() > deadline) throw new Error('Event Timing reported no entry for an input held for 40 ms');
    await page.waitForTimeout(50);
    timings = await page.evaluate(() => (window as unknown as EventTimedWindow).eventTimings);
  }
  const reported = closingEntry(timings)!;
  if (reported.duration < closingBusyMs) throw new Error(`Event Timing reported ${reported.duration} ms for an input held for 40 ms`);
  const bounds = [...starts.slice(1), closing];
  return starts.map((start, i) =>
    timings
      .filter((timing) => timing.start >= start && timing.start < bounds[i]!)
      .reduce((slowest, timing) => Math.max(slowest, timing.duration), eventTimingFloorMs),
  );
}
