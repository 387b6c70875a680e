import { afterEach, describe, expect, it, vi } from 'vitest';
import { hasNativeBridge, invokeNative, listenNative, nativeUpdater } from './bridge';
import { installFakeBridge } from './testing/fakeBridge';

afterEach(() => {
  delete window.__BREVLIN__;
});

describe('bridge', () => {
  it('reads the injected object at call time', async () => {
    expect(hasNativeBridge()).toBe(false);
    expect(nativeUpdater()).toBeNull();
    await expect(listenNative('menu-event', () => {})).resolves.toBeNull();
    await expect(invokeNative('load_db')).rejects.toThrow(/desktop app/);
    const fake = installFakeBridge({ load_db: () => '{}' });
    expect(hasNativeBridge()).toBe(true);
    await expect(invokeNative('load_db')).resolves.toBe('{}');
    expect(fake.calls).toEqual([{ name: 'load_db', args: {} }]);
    fake.uninstall();
    expect(hasNativeBridge()).toBe(false);
  });

  it('delivers event payloads until unlistened', async () => {
    const fake = installFakeBridge({});
    const seen = vi.fn();
    const unlisten = await listenNative('menu-event', seen);
    fake.emit('menu-event', 'new_entry');
    unlisten!();
    fake.emit('menu-event', 'go_today');
    expect(seen.mock.calls).toEqual([['new_entry']]);
    fake.uninstall();
  });

  it('the fake fails loudly for a command without a handler', () => {
    const fake = installFakeBridge({});
    expect(() => invokeNative('backup_now')).toThrow(/no handler for command backup_now/);
    expect(() => fake.uninstall()).toThrow(/backup_now/);
  });
});
