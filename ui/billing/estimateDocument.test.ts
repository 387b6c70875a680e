import { describe, expect, it } from 'vitest';
import { personaBySlug } from '../model/personas';
import { client, dataSet } from '../model/testing/builders';
import type { DataSet, Estimate } from '../model/types';
import { estimateDocument } from './estimateDocument';

function setWith(text: string): DataSet {
  const db = dataSet({ clients: [client({ id: 'c1', name: text, address: text, currency: '€' })] });
  Object.assign(db.settings, { businessName: text, address: text, taxId: text });
  return db;
}

function proposal(text: string): Estimate {
  return {
    id: 'e1',
    number: 'EST-2026-007',
    clientId: 'c1',
    issuedAt: new Date(2026, 5, 10).getTime(),
    status: 'sent',
    lines: [
      { description: text, hours: 3, rate: 19.99, amount: 59.97 },
      { description: 'Travel', hours: 1, rate: 40, amount: 40 },
    ],
    subtotal: 99.97,
    taxRate: 18,
    taxLabel: 'VAT',
    total: 118,
    notes: text,
  };
}

function shape(html: string): string[] {
  const doc = new DOMParser().parseFromString(html, 'text/html');
  return [...doc.querySelectorAll('*')].map((el) => `${el.tagName}[${el.getAttributeNames().join(',')}]`);
}

describe('estimateDocument', () => {
  it.each([
    ['general', 'ESTIMATE'],
    ['construction', 'QUOTE'],
  ])('prints the %s noun, number, lines and totals without a tax amount', (slug, noun) => {
    const doc = new DOMParser().parseFromString(estimateDocument(setWith('Acme'), proposal('Workshop'), personaBySlug(slug)), 'text/html');
    expect(doc.title).toBe('EST-2026-007');
    expect(doc.querySelector('h1')!.textContent).toBe(`${noun}EST-2026-007`);
    const cells = [...doc.querySelectorAll('tr')].map((tr) => [...tr.children].map((c) => c.textContent));
    expect(cells).toEqual([
      ['Description', 'Qty', 'Rate', 'Amount'],
      ['Workshop', '3', '€19,99', '€59,97'],
      ['Travel', '1', '€40', '€40'],
    ]);
    const text = doc.body.textContent!;
    expect(text).toContain('Prepared for');
    expect(text).toContain('Subtotal €99,97VAT 18%Total €118');
    expect(doc.querySelector('.total')!.textContent).toBe('Total €118');
  });

  it('escapes every stored text so none adds an element or attribute', () => {
    const plain = shape(estimateDocument(setWith('Acme'), proposal('Acme'), personaBySlug('general')));
    for (const hostile of [`<script>alert(1)</script>`, `"><img src=x onerror=alert(1)>`, `' onmouseover='alert(1)`, `</p><iframe></iframe>`]) {
      const html = estimateDocument(setWith(hostile), proposal(hostile), personaBySlug('general'));
      expect(shape(html)).toEqual(plain);
      expect(html).not.toContain('<script>alert');
    }
  });
});
