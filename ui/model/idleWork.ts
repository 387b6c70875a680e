// Work done ahead of need while the page is idle. Contract: page thread only.

/** When idle work runs where the engine has no idle callbacks, and how long it may wait for one. */
export interface IdleTiming {
  fallbackMs: number;
  timeoutMs?: number;
}

const drawnFirst: IdleTiming = { fallbackMs: 200 };

/** Runs `work` when the page is idle (soon, where idle callbacks are missing); returns its canceller. */
export function whenIdle(work: () => void, timing: IdleTiming = drawnFirst): () => void {
  if (typeof window.requestIdleCallback === 'function') {
    const handle = window.requestIdleCallback(() => work(), timing.timeoutMs === undefined ? undefined : { timeout: timing.timeoutMs });
    return () => window.cancelIdleCallback(handle);
  }
  const handle = window.setTimeout(work, timing.fallbackMs);
  return () => window.clearTimeout(handle);
}

// Work in many slices (a save's text written ahead) pauses briefly between them, and goes on
// within a second on a page that is never idle.
const sliced: IdleTiming = { fallbackMs: 50, timeoutMs: 1000 };

/**
 * A pause until the page is idle, so work done ahead of need gives way to input, drawing and
 * the page's own work.
 */
export function idlePeriod(): Promise<void> {
  return new Promise((resolve) => {
    whenIdle(resolve, sliced);
  });
}

/**
 * Runs the steps in order, each in an idle period of its own, so the page is never held for
 * their sum; returns a canceller that drops the steps not yet run.
 */
export function whenIdleInTurn(steps: readonly (() => void)[]): () => void {
  let cancel = () => {};
  const run = (index: number) => {
    const step = steps[index];
    if (!step) return;
    cancel = whenIdle(() => {
      step();
      run(index + 1);
    });
  };
  run(0);
  return () => cancel();
}
