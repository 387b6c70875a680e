import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { splashAfterMs, waitForStartupLoad } from './startupLoad';

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('waiting for the start-up load', () => {
  it.each([
    ['settles well before the wait ends', 10, true, 10],
    ['settles just as the wait ends', splashAfterMs - 1, true, splashAfterMs - 1],
    ['is slower than the wait', splashAfterMs + 200, false, splashAfterMs],
  ])('a load that %s', async (_name, loadMs, settled, waitedMs) => {
    const started = Date.now();
    const done = new Promise<void>((resolve) => setTimeout(resolve, loadMs));
    let waited: number | null = null;
    const waiting = waitForStartupLoad(done).then((load) => {
      waited = Date.now() - started;
      return load;
    });
    await vi.advanceTimersByTimeAsync(splashAfterMs + 500);
    const load = await waiting;
    expect(load.settled).toBe(settled);
    expect(waited).toBe(waitedMs);
    expect(load.done).toBe(done);
  });

  it('keeps what the first render found when the load lands later', async () => {
    const done = new Promise<void>((resolve) => setTimeout(resolve, 50));
    const waiting = waitForStartupLoad(done, 20);
    await vi.advanceTimersByTimeAsync(100);
    expect((await waiting).settled).toBe(false);
  });
});
