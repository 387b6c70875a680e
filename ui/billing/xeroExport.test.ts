import { afterEach, describe, expect, it, vi } from 'vitest';
import { client, dataSet } from '../model/testing/builders';
import { toastEventName, type ToastDetail } from '../model/toast';
import * as download from '../shell/download';
import { invoice } from './testing/invoices';
import { exportedMessage, exportXeroFile, xeroOptions } from './xeroExport';

afterEach(() => {
  vi.restoreAllMocks();
});

function toastsOf(run: () => void): string[] {
  const toasts: string[] = [];
  const listen = (event: Event) => toasts.push(String((event as CustomEvent<ToastDetail>).detail));
  window.addEventListener(toastEventName, listen);
  try {
    run();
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
  it('gives the counts alone without warnings', () => {
    expect(exportedMessage(0, 0, [])).toBe('Exported 0 invoice(s), 0 row(s).');
  });
  it('joins the warnings and cuts them to 220 characters, never inside a symbol', () => {
    const warnings = ['a'.repeat(100), 'b'.repeat(100), `${'c'.repeat(13)}🙂🙂`];
    const message = exportedMessage(2, 3, warnings);
    const shown = message.slice('Exported 2 invoice(s), 3 row(s). '.length);
    expect([...shown]).toHaveLength(220);
    expect(shown).toBe(`${'a'.repeat(100)} · ${'b'.repeat(100)} · ${'c'.repeat(13)}🙂`);
  });
});

describe('exportXeroFile', () => {
  const db = dataSet({ clients: [client({ id: 'c1', name: 'Acme', currency: '€' })], invoices: [invoice({ id: 'a', status: 'void' }), invoice({ id: 'b' })] });
  Object.assign(db.settings, { xeroAccountCode: '200', xeroTaxType: 'No VAT' });

  it('offers the file for today and tells what went out', () => {
    vi.useFakeTimers({ now: new Date(2026, 5, 10, 9), toFake: ['Date'] });
    const offered = vi.spyOn(download, 'downloadText').mockImplementation(() => undefined);
    const toasts = toastsOf(() => exportXeroFile(db));
    vi.useRealTimers();
    expect(offered).toHaveBeenCalledTimes(1);
    const [text, type, name] = offered.mock.calls[0]!;
    expect([type, name]).toEqual(['text/csv', 'brevlin-xero-invoices-2026-06-10.csv']);
    expect(text.split('\n')).toHaveLength(2);
    expect(toasts).toEqual([
      "Exported 1 invoice(s), 1 row(s). Invoice status and payments don't carry across; imported invoices land as awaiting payment. Reconcile in Xero.",
    ]);
  });

  it('says so when the download is blocked', () => {
    vi.spyOn(download, 'downloadText').mockImplementation(() => {
      throw new Error('blocked');
    });
    expect(toastsOf(() => exportXeroFile(db))).toEqual(['Download blocked. Use the JSON backup instead.']);
  });
});
