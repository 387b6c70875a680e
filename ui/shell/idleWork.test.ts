import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { whenIdleInTurn } from './idleWork';

// A page whose idle periods come when the test says so.
let pending: Map<number, IdleRequestCallback>;
let nextHandle: number;

function idlePeriod(): void {
  const [handle, callback] = [...pending][0] ?? [];
  if (handle === undefined || !callback) throw new Error('no idle work is waiting');
  pending.delete(handle);
  callback({ didTimeout: false, timeRemaining: () => 50 });
}

beforeEach(() => {
  pending = new Map();
  nextHandle = 1;
  vi.stubGlobal('requestIdleCallback', (callback: IdleRequestCallback) => {
    const handle = nextHandle++;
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
