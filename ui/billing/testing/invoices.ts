// A complete invoice from the fields a test cares about.
import type { Invoice } from '../../model/types';

export function invoice(fields: Partial<Invoice> & { id: string }): Invoice {
  const issuedAt = new Date(2024, 2, 1, 9).getTime();
  return {
    number: `INV-${fields.id}`,
    clientId: 'c1',
    issuedAt,
    dueAt: issuedAt + 30 * 86_400_000,
    status: 'sent',
    payments: [],
    creditNote: 0,
    lines: [{ description: 'Work', hours: 1, rate: 100, amount: 100 }],
    subtotal: 100,
    taxRate: 0,
    taxLabel: 'GST',
    total: 100,
    notes: '',
    ...fields,
  };
}
