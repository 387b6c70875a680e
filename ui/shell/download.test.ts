import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../model/testing/fakeBridge';
import { toastEventName, type ToastDetail } from '../model/toast';
import { downloadText, downloadWithToast } from './download';

interface Offered {
  url: string;
  name: string;
  type: string;
}

let offered: Offered[];
let revoked: string[];
let blocked: boolean;
let fake: FakeBridge | null;
const toasts: ToastDetail[] = [];
const onToast = (event: Event) => toasts.push((event as CustomEvent<ToastDetail>).detail);

beforeEach(() => {
  offered = [];
  revoked = [];
  blocked = false;
  fake = null;
  toasts.length = 0;
  window.addEventListener(toastEventName, onToast);
  const types = new Map<string, string>();
  vi.stubGlobal('URL', Object.assign(URL, {
    createObjectURL: (blob: Blob) => {
      const url = `blob:test/${types.size}`;
      types.set(url, blob.type);
      return url;
    },
    revokeObjectURL: (url: string) => revoked.push(url),
  }));
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    if (blocked) throw new Error('blocked');
    offered.push({ url: this.href, name: this.download, type: types.get(this.href)! });
  });
});

afterEach(() => {
  window.removeEventListener(toastEventName, onToast);
  fake?.uninstall();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

/** Waits until the page has clicked `count` download links. */
async function clicked(count: number): Promise<Offered[]> {
  await vi.waitFor(() => expect(offered).toHaveLength(count));
  return offered;
}

describe('downloadText in a plain page', () => {
  it('offers the file under its name and names it, the browser deciding where it goes', async () => {
    await expect(downloadText('a,b', 'text/csv', 'brevlin-report.csv')).resolves.toBe('Saved as brevlin-report.csv.');
    expect(offered).toEqual([{ url: 'blob:test/0', name: 'brevlin-report.csv', type: 'text/csv' }]);
    expect(document.querySelectorAll('a')).toHaveLength(0);
    await vi.waitFor(() => expect(revoked).toEqual(['blob:test/0']));
  });

  it('rejects when the download cannot start', async () => {
    blocked = true;
    await expect(downloadText('a,b', 'text/csv', 'brevlin-report.csv')).rejects.toThrow('blocked');
  });
});

describe('downloadText in the desktop app', () => {
  beforeEach(() => {
    fake = installFakeBridge({});
  });

  it('names the file the shell wrote, heeding only the report on its own download', async () => {
    const first = downloadText('a', 'text/csv', 'brevlin-report.csv');
    const second = downloadText('b', 'text/csv', 'brevlin-report.csv');
    const [one, two] = await clicked(2);
    fake!.emit('download-finished', { url: two!.url, place: '~/Downloads/brevlin-report (1).csv' });
    fake!.emit('download-finished', { url: 'blob:elsewhere', place: '~/Downloads/other.csv' });
    fake!.emit('download-finished', { url: one!.url, place: '~/Downloads/brevlin-report.csv' });
    await expect(first).resolves.toBe('Saved to ~/Downloads/brevlin-report.csv.');
    await expect(second).resolves.toBe('Saved to ~/Downloads/brevlin-report (1).csv.');
    expect(fake!.listening('download-finished')).toBe(0);
  });

  it('rejects with the reason the shell could not write the file', async () => {
    const download = downloadText('a', 'text/csv', 'brevlin-report.csv');
    const [one] = await clicked(1);
    fake!.emit('download-finished', { url: one!.url, error: 'Permission denied (os error 13)' });
    await expect(download).rejects.toBe('Permission denied (os error 13)');
    expect(fake!.listening('download-finished')).toBe(0);
  });

  it('stops listening when the download cannot start', async () => {
    blocked = true;
    await expect(downloadText('a', 'text/csv', 'brevlin-report.csv')).rejects.toThrow('blocked');
    expect(fake!.listening('download-finished')).toBe(0);
  });
});

describe('downloadWithToast', () => {
  const toastsFor = { done: (saved: string) => `CSV exported. ${saved}`, failed: 'Download blocked.' };

  it('tells where the file went', async () => {
    await downloadWithToast('a', 'text/csv', 'x.csv', toastsFor);
    expect(toasts).toEqual(['CSV exported. Saved as x.csv.']);
  });

  it.each([
    ['the download cannot start', true, null],
    ['the shell could not write the file', false, 'No space left on device (os error 28)'],
  ])('shows the failure when %s', async (_, block, error) => {
    blocked = block;
    fake = installFakeBridge({});
    const download = downloadWithToast('a', 'text/csv', 'x.csv', toastsFor);
    if (error !== null) fake.emit('download-finished', { url: (await clicked(1))[0]!.url, error });
    await download;
    expect(toasts).toEqual(['Download blocked.']);
  });
});
