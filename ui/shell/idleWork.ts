// Work done ahead of need while the page is idle. Contract: page thread only.

/** Runs `work` when the page is idle (soon, where idle callbacks are missing); returns its canceller. */
export function whenIdle(work: () => void): () => void {
  if (typeof window.requestIdleCallback === 'function') {
    const handle = window.requestIdleCallback(work);
    return () => window.cancelIdleCallback(handle);
  }
  const handle = window.setTimeout(work, 200);
  return () => window.clearTimeout(handle);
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
