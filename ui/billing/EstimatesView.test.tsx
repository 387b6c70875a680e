import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { personaBySlug } from '../model/personas';
import { client, dataSet } from '../model/testing/builders';
import type { Estimate } from '../model/types';
import { useDataSet } from '../model/useDataSet';
import { deleteWithUndo, undoLastDeletion } from '../shell/undo';
import { useViewHarness } from '../tracking/testing/viewHarness';
import { EstimateBuilderView } from './EstimateBuilderView';
import { EstimatesView } from './EstimatesView';

const harness = useViewHarness();
const went: string[] = [];

function Screen({ view, slug = 'general' }: { view: 'list' | 'builder'; slug?: string }) {
  const [db, mutate] = useDataSet();
  const go = (to: string) => went.push(to);
  const persona = personaBySlug(slug);
  return view === 'list' ? (
    <EstimatesView db={db} mutate={mutate} go={go} del={deleteWithUndo} persona={persona} />
  ) : (
    <EstimateBuilderView db={db} mutate={mutate} go={go} persona={persona} />
  );
}

function estimate(id: string, status: Estimate['status']): Estimate {
  return {
    id,
    number: `EST-2026-00${id}`,
    clientId: 'c1',
    issuedAt: new Date(2026, 5, 10).getTime(),
    status,
    lines: [{ description: 'Work', hours: 2, rate: 150, amount: 300 }],
    subtotal: 300,
    taxRate: 0,
    taxLabel: 'Tax',
    total: 300,
    notes: '',
  };
}

function seed(estimates: Estimate[] = [], settings: Record<string, unknown> = {}) {
  went.length = 0;
  const db = dataSet({ clients: [client({ id: 'c1', name: 'Acme' }), client({ id: 'c2', name: 'Beta', currency: '€' })], estimates });
  Object.assign(db.settings, { currency: '$', taxRate: 18, taxLabel: '', invoicePrefix: 'INV-', nextInvoiceNumber: 7, ...settings });
  harness.seed(db);
}

const row = (number: string) => screen.getByText(number).closest('tr')!;
const buttons = (number: string) => within(row(number)).getAllByRole('button').map((b) => b.textContent);

describe('EstimateBuilderView', () => {
  it('prices lines as they are typed and saves only the priced ones as a draft', () => {
    seed([], { nextEstimateNumber: 7 });
    render(<Screen view="builder" />);
    expect(screen.getByRole('heading').textContent).toBe('New estimate');
    fireEvent.change(screen.getByLabelText('Line 1 description'), { target: { value: 'Workshop' } });
    fireEvent.change(screen.getByLabelText('Line 1 quantity'), { target: { value: '3' } });
    fireEvent.change(screen.getByLabelText('Line 1 rate'), { target: { value: '19.99' } });
    fireEvent.click(screen.getByText('＋ Add line'));
    fireEvent.change(screen.getByLabelText('Line 2 quantity'), { target: { value: '2' } });
    fireEvent.change(screen.getByLabelText('Line 2 rate'), { target: { value: '50' } });
    expect(screen.getByLabelText('Line 2 description').getAttribute('placeholder')).toBe('e.g. Discovery workshop');
    const amounts = [...document.querySelectorAll('tbody td.mono')].map((c) => c.textContent);
    expect(amounts).toEqual(['$59.97', '$100']);
    expect(screen.getByText(/^Tax %/)).toBeTruthy();
    expect(screen.getByText(/^Total/).textContent).toBe('Total $71');
    fireEvent.click(screen.getByText('Save estimate'));
    expect(harness.toasts).toEqual([`Estimate EST-${new Date().getFullYear()}-007 saved as draft.`]);
    expect(went).toEqual(['estimates']);
    expect(harness.current().estimates).toMatchObject([{ lines: [{ description: 'Workshop', amount: 59.97 }], total: 71, status: 'draft' }]);
  });

  it('refuses a builder without a priced line and keeps the lines', () => {
    seed();
    render(<Screen view="builder" slug="construction" />);
    expect(screen.getByRole('heading').textContent).toBe('New quote');
    fireEvent.change(screen.getByLabelText('Line 1 description'), { target: { value: 'Kept' } });
    fireEvent.change(screen.getByLabelText('Line 1 quantity'), { target: { value: '0' } });
    fireEvent.click(screen.getByText('Save quote'));
    expect(harness.toasts).toEqual(['Pick a client and at least one priced line.']);
    expect(harness.current().estimates).toEqual([]);
    expect((screen.getByLabelText('Line 1 description') as HTMLInputElement).value).toBe('Kept');
    fireEvent.click(screen.getByTitle('Remove line'));
    expect(screen.queryByLabelText('Line 1 description')).toBeNull();
  });

  it('asks for a client first when there is none', () => {
    seed();
    harness.seed(dataSet());
    render(<Screen view="builder" />);
    expect(screen.getByText('Add a client first.')).toBeTruthy();
    expect(screen.queryByText('Save estimate')).toBeNull();
  });
});

describe('EstimatesView', () => {
  it('lists the latest first with the buttons each status offers', () => {
    seed([estimate('1', 'draft'), estimate('2', 'sent'), estimate('3', 'accepted'), estimate('4', 'declined'), estimate('5', 'converted')]);
    const { container } = render(<Screen view="list" slug="construction" />);
    expect(screen.getByRole('heading').textContent).toBe('Quotes');
    expect([...container.querySelectorAll('tbody tr td.mono:first-child')].map((c) => c.textContent)).toEqual([
      'EST-2026-005',
      'EST-2026-004',
      'EST-2026-003',
      'EST-2026-002',
      'EST-2026-001',
    ]);
    expect(buttons('EST-2026-001')).toEqual(['Mark sent', '↧ PDF', '✕']);
    expect(buttons('EST-2026-002')).toEqual(['Accept', 'Decline', '↧ PDF', '✕']);
    expect(buttons('EST-2026-003')).toEqual(['Accepted → Invoice', '↧ PDF']);
    expect(buttons('EST-2026-004')).toEqual(['↧ PDF']);
    expect(buttons('EST-2026-005')).toEqual(['↧ PDF']);
    const chips = [...container.querySelectorAll('.chip')].map((c) => `${c.className}:${c.textContent}`);
    expect(chips).toEqual(['chip void:CONVERTED', 'chip void:DECLINED', 'chip paid:ACCEPTED', 'chip draft:SENT', 'chip draft:DRAFT']);
  });

  it('carries an estimate from draft to converted and goes to the invoices', () => {
    seed([estimate('1', 'draft')]);
    render(<Screen view="list" />);
    fireEvent.click(within(row('EST-2026-001')).getByText('Mark sent'));
    fireEvent.click(within(row('EST-2026-001')).getByText('Accept'));
    fireEvent.click(within(row('EST-2026-001')).getByText('Convert → Invoice'));
    expect(within(row('EST-2026-001')).getByText('CONVERTED')).toBeTruthy();
    expect(harness.current().invoices).toMatchObject([{ number: 'INV-0007', status: 'draft', total: 300 }]);
    expect(harness.toasts).toEqual(['Converted to invoice draft — see Invoices.']);
    expect(went).toEqual(['invoices']);
    expect(harness.current().activity).toEqual([]);
  });

  it('deletes with undo and shows the empty row in the persona’s words', () => {
    seed([estimate('1', 'sent')]);
    render(<Screen view="list" slug="construction" />);
    fireEvent.click(screen.getByTitle('Delete estimate'));
    expect(harness.toasts).toEqual(['Delete estimate']);
    expect(screen.getByText('No quotes yet. Create one, then send its PDF.')).toBeTruthy();
    act(() => void undoLastDeletion());
    expect(screen.getByText('EST-2026-001')).toBeTruthy();
  });

  it('exports the document natively with the persona’s toast', async () => {
    seed([estimate('1', 'declined')]);
    const invoke = vi.fn().mockResolvedValue('/tmp/x.html');
    window.__BREVLIN__ = { invoke } as unknown as NonNullable<typeof window.__BREVLIN__>;
    try {
      render(<Screen view="list" slug="construction" />);
      fireEvent.click(screen.getByText('↧ PDF'));
      await vi.waitFor(() => expect(harness.toasts).toEqual(['quote opened in your browser — print or save as PDF.']));
      expect(invoke.mock.calls[0]![0]).toBe('save_invoice');
      expect(invoke.mock.calls[0]![1].html).toContain('<title>EST-2026-001</title>');
    } finally {
      delete window.__BREVLIN__;
    }
  });
});
