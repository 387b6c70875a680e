import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../model/testing/fakeBridge';
import { exportHtml, printFailedToast, printHtml } from './printing';

const toasts: unknown[] = [];
const onToast = (e: Event) => toasts.push((e as CustomEvent).detail);
let fake: FakeBridge | null = null;

function frame(): HTMLIFrameElement {
  return document.getElementById('printframe') as HTMLIFrameElement;
}

/** Fires the frame's load with a print function of the test's choosing. */
function loadFrame(print: () => void): void {
  Object.defineProperty(frame().contentWindow!, 'print', { value: print, configurable: true });
  frame().dispatchEvent(new Event('load'));
}

beforeEach(() => {
  toasts.length = 0;
  window.addEventListener('brevlin-toast', onToast);
});
afterEach(() => {
  window.removeEventListener('brevlin-toast', onToast);
  fake?.uninstall();
  fake = null;
  document.body.innerHTML = '';
});

describe('printHtml', () => {
  it('prints through one hidden frame that cannot run scripts', () => {
    printHtml('<h1>A</h1>');
    const first = frame();
    const sandbox = first.getAttribute('sandbox') ?? '';
    expect(first.hasAttribute('sandbox')).toBe(true);
    expect(sandbox.split(/\s+/)).not.toContain('allow-scripts');
    expect(first.srcdoc).toBe('<h1>A</h1>');
    expect(first.style.left).toBe('-9999px');
    const print = vi.fn();
    loadFrame(print);
    expect(print).toHaveBeenCalledOnce();

    printHtml('<h1>B</h1>');
    expect(document.querySelectorAll('#printframe')).toHaveLength(1);
    expect(frame().srcdoc).toBe('<h1>B</h1>');
  });

  it('says so when printing fails', () => {
    printHtml('<p>x</p>');
    loadFrame(() => {
      throw new Error('no printer');
    });
    expect(toasts).toEqual([printFailedToast]);
  });
});

describe('exportHtml', () => {
  it('opens the document natively and toasts the success message', async () => {
    fake = installFakeBridge({ save_invoice: () => '/tmp/brevlin-invoice-1.html' });
    await exportHtml('<p>doc</p>', 'Opened in your browser.');
    expect(fake.callsOf('save_invoice')).toEqual([{ html: '<p>doc</p>' }]);
    expect(toasts).toEqual(['Opened in your browser.']);
    expect(frame()).toBeNull();
  });

  it('prints when the native side fails or is absent', async () => {
    fake = installFakeBridge({
      save_invoice: () => {
        throw 'No such file or directory (os error 2)';
      },
    });
    await exportHtml('<p>doc</p>', 'Opened.');
    expect(frame().srcdoc).toBe('<p>doc</p>');
    fake.uninstall();
    fake = null;
    await exportHtml('<p>again</p>', 'Opened.');
    expect(frame().srcdoc).toBe('<p>again</p>');
    expect(toasts).toEqual([]);
  });
});
