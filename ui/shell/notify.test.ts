import { afterEach, describe, expect, it, vi } from 'vitest';
import { notifyUser } from './notify';

type Permission = 'granted' | 'denied' | 'default';

function stubNotifications(permission: Permission, answer: Permission = permission) {
  const shown: { title: string; body: string | undefined }[] = [];
  const api = vi.fn(function (this: unknown, title: string, options?: { body?: string }) {
    shown.push({ title, body: options?.body });
  }) as unknown as typeof Notification & { permission: Permission };
  Object.assign(api, { permission, requestPermission: vi.fn(() => Promise.resolve(answer)) });
  vi.stubGlobal('Notification', api);
  return { shown, api };
}

function collectToasts(): unknown[] {
  const toasts: unknown[] = [];
  window.addEventListener('brevlin-toast', (e) => toasts.push((e as CustomEvent).detail));
  return toasts;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('notifyUser', () => {
  it.each([
    ['granted', 'granted', 1],
    ['denied', 'denied', 0],
    ['default', 'granted', 1],
    ['default', 'denied', 0],
  ] as const)('with permission %s (answer %s) shows %i notification and always the toast', async (permission, answer, count) => {
    const { shown, api } = stubNotifications(permission, answer);
    const toasts = collectToasts();
    notifyUser('Idle?', '10 min no input — keep or trim?');
    // Only an unanswered permission is asked for; a refusal is never asked again.
    expect(api.requestPermission).toHaveBeenCalledTimes(permission === 'default' ? 1 : 0);
    await Promise.resolve();
    await Promise.resolve();
    expect(shown).toHaveLength(count);
    if (count) expect(shown[0]).toEqual({ title: 'Idle?', body: '10 min no input — keep or trim?' });
    expect(toasts.at(-1)).toBe('10 min no input — keep or trim?');
  });

  it('still toasts when the notification throws', () => {
    const { api } = stubNotifications('granted');
    (api as unknown as { mockImplementation: (f: () => never) => void }).mockImplementation(() => {
      throw new Error('not allowed');
    });
    const toasts = collectToasts();
    notifyUser('t', 'body');
    expect(toasts.at(-1)).toBe('body');
  });
});
