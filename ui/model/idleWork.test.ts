import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { idlePeriod as pageIdlePeriod, whenIdle, whenIdleInTurn } from './idleWork';

// A page whose idle periods come when the test says so.
let pending: Map<number, IdleRequestCallback>;
let nextHandle: number;
// The time-out each request for an idle period gave.
let asked: (number | undefined)[];

function idlePeriod(): void {
  const [handle, callback] = [...pending][0] ?? [];
  if (handle === undefined || !callback) throw new Error('no idle work is waiting');
  pending.delete(handle);
  callback({ didTimeout: false, timeRemaining: () => 50 });
}

beforeEach(() => {
  pending = new Map();
  nextHandle = 1;
  asked = [];
  vi.stubGlobal('requestIdleCallback', (callback: IdleRequestCallback, options?: IdleRequestOptions) => {
    const handle = nextHandle++;
    asked.push(options?.timeout);
    pending.set(handle, callback);
    return handle;
  });
  vi.stubGlobal('cancelIdleCallback', (handle: number) => pending.delete(handle));
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('whenIdleInTurn', () => {
  it('runs one step per idle period, in order', () => {
    const ran: string[] = [];
    whenIdleInTurn([() => ran.push('order'), () => ran.push('texts'), () => ran.push('third')]);
    expect(ran).toEqual([]);
    expect(pending.size).toBe(1);
    idlePeriod();
    expect(ran).toEqual(['order']);
    expect(pending.size).toBe(1);
    idlePeriod();
    idlePeriod();
    expect(ran).toEqual(['order', 'texts', 'third']);
    expect(pending.size).toBe(0);
  });

  it.each([
    [0, []],
    [1, ['order']],
    [2, ['order', 'texts']],
  ])('cancelled after %i idle periods, runs no later step', (periods, expected) => {
    const ran: string[] = [];
    const cancel = whenIdleInTurn([() => ran.push('order'), () => ran.push('texts'), () => ran.push('third')]);
    for (let i = 0; i < periods; i++) idlePeriod();
    cancel();
    expect(pending.size).toBe(0);
    expect(ran).toEqual(expected);
  });

  it('asks for no idle period when there is nothing to do', () => {
    whenIdleInTurn([]);
    expect(pending.size).toBe(0);
  });
});

describe('idle periods', () => {
  it('a pause between slices waits for an idle period at most a second', async () => {
    let resumed = false;
    void pageIdlePeriod().then(() => (resumed = true));
    expect(asked).toEqual([1000]);
    idlePeriod();
    await Promise.resolve();
    expect(resumed).toBe(true);
  });

  it('work for after the first draw waits for a real idle period', () => {
    whenIdle(() => {});
    expect(asked).toEqual([undefined]);
  });

  describe('where the engine has no idle callbacks', () => {
    beforeEach(() => {
      vi.unstubAllGlobals();
      vi.stubGlobal('requestIdleCallback', undefined);
      vi.useFakeTimers();
    });
    afterEach(() => {
      vi.useRealTimers();
    });

    it.each([
      ['a pause between slices', (done: () => void) => void pageIdlePeriod().then(done), 50],
      ['work for after the first draw', (done: () => void) => void whenIdle(done), 200],
    ])('%s runs after %i ms', async (_name, start, ms) => {
      let ran = false;
      start(() => (ran = true));
      await vi.advanceTimersByTimeAsync(ms - 1);
      expect(ran).toBe(false);
      await vi.advanceTimersByTimeAsync(1);
      expect(ran).toBe(true);
    });

    it('a cancelled wait runs nothing', async () => {
      let ran = false;
      whenIdle(() => (ran = true))();
      await vi.advanceTimersByTimeAsync(1000);
      expect(ran).toBe(false);
    });
  });
});
