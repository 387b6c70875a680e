import { describe, expect, it } from 'vitest';
import { personaBySlug } from '../model/personas';
import { client, dataSet } from '../model/testing/builders';
import type { DataSet, Invoice } from '../model/types';
import { invoiceDocument } from './invoiceDocument';
import { invoice } from './testing/invoices';

const persona = personaBySlug('general');

function setWith(texts: { name: string; note: string; line: string; card: string; upi: string; business: string }): DataSet {
  const db = dataSet({ clients: [client({ id: 'c1', name: texts.name, address: texts.note, currency: '€' })] });
  Object.assign(db.settings, { businessName: texts.business, address: texts.note, taxId: texts.note, stripeLink: texts.card, upiLink: texts.upi });
  return db;
}

function billOf(line: string, note: string, fields: Partial<Invoice> = {}): Invoice {
  return invoice({
    id: 'i1',
    number: 'INV-0042',
    lines: [{ description: line, hours: 1.5, rate: 80, amount: 120 }],
    subtotal: 120,
    taxRate: 10,
    taxLabel: 'VAT',
    total: 132,
    notes: note,
    ...fields,
  });
}

/** Every element with its attribute names, in document order. */
function shape(html: string): string[] {
  const doc = new DOMParser().parseFromString(html, 'text/html');
  return [...doc.querySelectorAll('*')].map((el) => `${el.tagName}[${el.getAttributeNames().join(',')}]`);
}

const benign = { name: 'Acme', note: 'Thanks', line: 'Design', card: 'https://pay.example/x', upi: 'upi://pay?pa=me@bank', business: 'Studio' };
const hostile = [
  `<script>alert(1)</script>`,
  `"><img src=x onerror=alert(1)>`,
  `' onmouseover='alert(1)`,
  `</p><iframe srcdoc="<script>parent.x()</script>"></iframe>`,
  `&lt;b&gt; & <!-- comment -->`,
];

describe('invoiceDocument', () => {
  it('prints the number, client, lines, totals and the links of an open invoice', () => {
    const html = invoiceDocument(setWith(benign), billOf('Design', 'Thanks'), persona);
    const doc = new DOMParser().parseFromString(html, 'text/html');
    expect(doc.title).toBe('INV-0042');
    const text = doc.body.textContent!;
    for (const part of ['INVOICE', 'INV-0042', 'Studio', 'Bill to', 'Acme', 'Design', '€80', '€120', 'Subtotal €120', 'VAT 10%', 'Total due €132']) {
      expect(text).toContain(part);
    }
    expect(text).not.toContain('Paid');
    expect(text).toContain('Pay via UPI: upi://pay?pa=me@bank');
    const link = doc.querySelector('a')!;
    expect(link.getAttribute('href')).toBe('https://pay.example/x');
    expect(link.textContent).toBe('https://pay.example/x');
  });

  it('shows what was paid and the balance due; a settled invoice prints no links', () => {
    const db = setWith(benign);
    const part = invoiceDocument(db, billOf('Design', '', { payments: [{ date: 0, amount: 32, method: 'manual', ref: '' }] }), persona);
    const partText = new DOMParser().parseFromString(part, 'text/html').body.textContent!;
    expect(partText).toContain('Paid €32');
    expect(partText).toContain('Balance due €100');
    expect(partText).toContain('Pay by card');
    const settled = invoiceDocument(db, billOf('Design', '', { creditNote: 132 }), persona);
    const settledText = new DOMParser().parseFromString(settled, 'text/html').body.textContent!;
    expect(settledText).toContain('Balance due €0');
    expect(settledText).not.toContain('Pay via UPI');
    expect(settledText).not.toContain('Pay by card');
  });

  it('keeps off the links the invoice hides, and shows "—" for an empty business name', () => {
    const db = setWith({ ...benign, business: '' });
    const html = invoiceDocument(db, billOf('Design', '', { hideStripe: true, hideUpi: true }), persona);
    const doc = new DOMParser().parseFromString(html, 'text/html');
    expect(doc.querySelector('a')).toBeNull();
    expect(doc.body.textContent).not.toContain('Pay via UPI');
    expect(doc.body.textContent).toContain('—');
  });

  it.each(hostile)('a hostile text %j adds no element or attribute and reads back as typed', (bad) => {
    const expected = shape(invoiceDocument(setWith(benign), billOf('Design', 'Thanks'), persona));
    const texts = { name: bad, note: bad, line: bad, card: `https://pay.example/${bad}`, upi: `upi://pay?pn=${bad}`, business: bad };
    const html = invoiceDocument(setWith(texts), billOf(bad, bad, { number: bad, taxLabel: bad }), persona);
    expect(shape(html)).toEqual(expected);
    const doc = new DOMParser().parseFromString(html, 'text/html');
    expect(doc.title).toBe(bad);
    expect(doc.querySelector('td')!.textContent).toBe(bad);
    expect(doc.querySelector('a')!.getAttribute('href')).toBe(`https://pay.example/${bad}`);
  });

  it.each(['javascript:alert(1)', ' JavaScript:alert(1)', 'data:text/html,<script>alert(1)</script>', 'java\tscript:x', 'pay.example'])(
    'a payment link %j that is not http, https or upi is left off',
    (link) => {
      const html = invoiceDocument(setWith({ ...benign, card: link, upi: link }), billOf('Design', ''), persona);
      const doc = new DOMParser().parseFromString(html, 'text/html');
      expect(doc.querySelector('a')).toBeNull();
      expect(doc.body.textContent).not.toContain('Pay via UPI');
      expect(html.toLowerCase()).not.toContain('script:');
    },
  );
});
