import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { blobText } from '../model/testing/blobText';
import { client, dataSet } from '../model/testing/builders';
import { toastEventName, type ToastDetail } from '../model/toast';
import { invoice } from './testing/invoices';
import { exportedMessage, exportXeroFile, xeroOptions } from './xeroExport';

afterEach(() => {
  vi.restoreAllMocks();
});

async function toastsOf(run: () => Promise<void>): Promise<string[]> {
  const toasts: string[] = [];
  const listen = (event: Event) => toasts.push(String((event as CustomEvent<ToastDetail>).detail));
  window.addEventListener(toastEventName, listen);
  try {
    await run();
  } finally {
    window.removeEventListener(toastEventName, listen);
  }
  return toasts;
}

describe('xeroOptions', () => {
  it.each([
    ['absent settings', {}, { accountCode: '', taxType: '', currency: '₹', dateFormat: 'DD/MM/YYYY' }],
    ['empty ones', { xeroCurrency: '', xeroDateFormat: '' }, { accountCode: '', taxType: '', currency: '₹', dateFormat: 'DD/MM/YYYY' }],
    [
      'set ones',
      { xeroAccountCode: '200', xeroTaxType: 'No VAT', xeroCurrency: 'EUR', xeroDateFormat: 'YYYY-MM-DD' },
      { accountCode: '200', taxType: 'No VAT', currency: 'EUR', dateFormat: 'YYYY-MM-DD' },
    ],
  ])('reads %s', (_, settings, options) => {
    const db = dataSet();
    Object.assign(db.settings, settings);
    expect(xeroOptions(db)).toEqual(options);
  });
});

describe('exportedMessage', () => {
  const saved = 'Saved to ~/Downloads/brevlin-xero-invoices-2026-06-10.csv.';
  it('gives the counts and where the file went without warnings', () => {
    expect(exportedMessage(0, 0, saved, [])).toBe(`Exported 0 invoice(s), 0 row(s). ${saved}`);
  });
  it('joins the warnings and cuts them to 220 characters, never inside a symbol', () => {
    const warnings = ['a'.repeat(100), 'b'.repeat(100), `${'c'.repeat(13)}🙂🙂`];
    const message = exportedMessage(2, 3, saved, warnings);
    const shown = message.slice(`Exported 2 invoice(s), 3 row(s). ${saved} `.length);
    expect([...shown]).toHaveLength(220);
    expect(shown).toBe(`${'a'.repeat(100)} · ${'b'.repeat(100)} · ${'c'.repeat(13)}🙂`);
  });
});

describe('exportXeroFile', () => {
  const db = dataSet({ clients: [client({ id: 'c1', name: 'Acme', currency: '€' })], invoices: [invoice({ id: 'a', status: 'void' }), invoice({ id: 'b' })] });
  Object.assign(db.settings, { xeroAccountCode: '200', xeroTaxType: 'No VAT' });

  let blobs: Blob[];
  let names: string[];
  beforeEach(() => {
    blobs = [];
    names = [];
    vi.stubGlobal('URL', Object.assign(URL, {
      createObjectURL: (blob: Blob) => `blob:test/${blobs.push(blob)}`,
      revokeObjectURL: () => {},
    }));
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      names.push(this.download);
    });
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it('offers the file for today and tells what went out and where', async () => {
    vi.useFakeTimers({ now: new Date(2026, 5, 10, 9), toFake: ['Date'] });
    const toasts = await toastsOf(() => exportXeroFile(db));
    vi.useRealTimers();
    expect(names).toEqual(['brevlin-xero-invoices-2026-06-10.csv']);
    expect(blobs[0]!.type).toBe('text/csv');
    expect((await blobText(blobs[0]!)).split('\n')).toHaveLength(2);
    expect(toasts).toEqual([
      "Exported 1 invoice(s), 1 row(s). Saved as brevlin-xero-invoices-2026-06-10.csv. Invoice status and payments don't carry across; imported invoices land as awaiting payment. Reconcile in Xero.",
    ]);
  });

  it('says so when the download is blocked', async () => {
    vi.stubGlobal('URL', Object.assign(URL, {
      createObjectURL: () => {
        throw new Error('blocked');
      },
    }));
    expect(await toastsOf(() => exportXeroFile(db))).toEqual(['Download blocked. Use the JSON backup instead.']);
    expect(names).toEqual([]);
  });
});
