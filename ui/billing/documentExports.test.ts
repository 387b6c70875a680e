import { afterEach, describe, expect, it } from 'vitest';
import { personaBySlug } from '../model/personas';
import { installFakeBridge, type FakeBridge } from '../model/testing/fakeBridge';
import { client, dataSet } from '../model/testing/builders';
import type { Estimate } from '../model/types';
import { useViewHarness } from '../tracking/testing/viewHarness';
import { estimateDocument, exportEstimateHtml } from './estimateDocument';
import { invoiceDocument } from './invoiceDocument';
import { exportInvoiceHtml } from './InvoicesView';
import { invoice } from './testing/invoices';

const { toasts } = useViewHarness();
let fake: FakeBridge | null = null;

afterEach(() => {
  fake?.uninstall();
  fake = null;
  document.getElementById('printframe')?.remove();
});

const db = dataSet({ clients: [client({ id: 'c1', name: 'Acme' })] });
const bill = invoice({ id: 'i1', number: 'INV-0042' });
const proposal: Estimate = {
  id: 's1',
  number: 'EST-2026-007',
  clientId: 'c1',
  issuedAt: new Date(2026, 5, 10, 9).getTime(),
  status: 'sent',
  lines: [{ description: 'Survey', hours: 2, rate: 150, amount: 300 }],
  subtotal: 300,
  taxRate: 0,
  taxLabel: 'Tax',
  total: 300,
  notes: '',
};

const printed = () => (document.getElementById('printframe') as HTMLIFrameElement | null)?.srcdoc;

describe('exportInvoiceHtml', () => {
  it('hands the invoice document to the native side and says where it opened', async () => {
    fake = installFakeBridge({ save_invoice: () => '/tmp/brevlin-invoice-1.html' });
    const persona = personaBySlug('general');
    await exportInvoiceHtml(db, bill, persona);
    expect(fake.callsOf('save_invoice')).toEqual([{ html: invoiceDocument(db, bill, persona) }]);
    expect(toasts).toEqual(['Invoice opened in your browser — print or save as PDF from there.']);
  });

  it('prints the document in the page when the native side fails', async () => {
    fake = installFakeBridge({
      save_invoice: () => {
        throw 'No space left on device (os error 28)';
      },
    });
    await exportInvoiceHtml(db, bill, personaBySlug('general'));
    expect(toasts).toEqual(['Native export failed — falling back to in-app print.']);
    expect(printed()).toBe(invoiceDocument(db, bill, personaBySlug('general')));
  });
});

describe('exportEstimateHtml', () => {
  it.each([
    ['general', 'estimate opened in your browser — print or save as PDF.'],
    ['construction', 'quote opened in your browser — print or save as PDF.'],
  ])('with the %s persona hands the document on and toasts %j', async (slug, toast) => {
    fake = installFakeBridge({ save_invoice: () => '/tmp/brevlin-invoice-2.html' });
    const persona = personaBySlug(slug);
    await exportEstimateHtml(db, proposal, persona);
    expect(fake.callsOf('save_invoice')).toEqual([{ html: estimateDocument(db, proposal, persona) }]);
    expect(toasts).toEqual([toast]);
  });

  it('prints the document in the page without the native side', async () => {
    await exportEstimateHtml(db, proposal, personaBySlug('general'));
    expect(printed()).toBe(estimateDocument(db, proposal, personaBySlug('general')));
    expect(toasts).toEqual([]);
  });
});
