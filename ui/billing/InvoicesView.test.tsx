import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { personaBySlug } from '../model/personas';
import { client, dataSet, entry } from '../model/testing/builders';
import type { DataSet } from '../model/types';
import { useDataSet } from '../model/useDataSet';
import type { ContextMenuState } from '../shell/ContextMenu';
import { useViewHarness } from '../tracking/testing/viewHarness';
import { deleteWithUndo } from '../shell/undo';
import { InvoicesView } from './InvoicesView';
import { invoice } from './testing/invoices';

const harness = useViewHarness();
let menu: ContextMenuState | null = null;

function List({ search = '' }: { search?: string }) {
  const [db, mutate] = useDataSet();
  return (
    <InvoicesView
      db={db}
      mutate={mutate}
      go={() => undefined}
      del={deleteWithUndo}
      search={search}
      setCtxMenu={(m) => (menu = m)}
      persona={personaBySlug('general')}
    />
  );
}

const past = new Date(2020, 0, 1).getTime();

function seed(extra: Partial<DataSet> = {}, settings: Record<string, unknown> = {}) {
  const db = dataSet({
    clients: [client({ id: 'c1', name: 'ACME Corp' }), client({ id: 'c2', name: 'Beta' })],
    invoices: [
      invoice({ id: 'd', number: 'INV-0001', status: 'draft' }),
      invoice({ id: 's', number: 'INV-0002', clientId: 'c2', dueAt: past }),
      invoice({ id: 'v', number: 'INV-0003', status: 'void', payments: [{ date: 0, amount: 100, method: 'manual', ref: '' }] }),
    ],
    ...extra,
  });
  Object.assign(db.settings, { currency: '$', stripeLink: 'https://pay.example', upiLink: '', ...settings });
  harness.seed(db);
}

const row = (number: string) => screen.getByText(number).closest('tr')!;

afterEach(() => {
  menu = null;
  vi.restoreAllMocks();
});

describe('InvoicesView', () => {
  it('lists newest first with chips and the buttons each status offers', () => {
    seed();
    const { container } = render(<List />);
    const numbers = [...container.querySelectorAll('table:not(.recurring) tbody tr')].map((r) => r.querySelector('.mono')!.textContent);
    expect(numbers).toEqual(['INV-0003', 'INV-0002', 'INV-0001']);
    expect(within(row('INV-0001')).getByText('DRAFT').className).toBe('chip draft');
    expect(within(row('INV-0001')).getByText('Mark sent')).toBeTruthy();
    expect(within(row('INV-0002')).getByText('OVERDUE').className).toBe('chip overdue');
    expect(within(row('INV-0002')).getByText('Record payment')).toBeTruthy();
    expect(within(row('INV-0002')).getByTitle('Apply 50% credit note')).toBeTruthy();
    expect(within(row('INV-0003')).getByText('VOID').className).toBe('chip void');
    expect(within(row('INV-0003')).queryByText('↧ PDF')).toBeNull();
    expect(within(row('INV-0003')).getByText(/bal \$0/)).toBeTruthy();
  });

  it('carries an invoice from sent through a half credit to paid', () => {
    seed();
    render(<List />);
    fireEvent.click(within(row('INV-0002')).getByText('½ Credit'));
    expect(harness.current().invoices[1]!.creditNote).toBe(50);
    expect(within(row('INV-0002')).getByText(/bal \$50/)).toBeTruthy();
    fireEvent.click(within(row('INV-0002')).getByText('Record payment'));
    expect(harness.current().invoices[1]!.status).toBe('paid');
    expect(within(row('INV-0002')).getByText('PAID')).toBeTruthy();
    expect(within(row('INV-0002')).queryByText('Record payment')).toBeNull();
    expect(harness.current().activity.map((a) => a.detail)).toEqual(['Credit note applied to INV-0002', 'Payment recorded on INV-0002']);
  });

  it('voids an invoice, releases its entries and says so', () => {
    seed({ entries: [entry({ id: 'e1', invoicedId: 'd' })] });
    render(<List />);
    fireEvent.click(within(row('INV-0001')).getByTitle('Void invoice — releases its entries back to unbilled'));
    expect(harness.current().entries[0]!.invoicedId).toBeNull();
    expect(harness.toasts).toEqual(['Invoice INV-0001 voided — its entries are unbilled again.']);
    expect(within(row('INV-0001')).getByText('VOID')).toBeTruthy();
  });

  it('finds invoices by client name in any case and by the number', () => {
    seed();
    const { container, rerender } = render(<List search="acme" />);
    expect(screen.queryByText('INV-0002')).toBeNull();
    expect(screen.getByText('INV-0001')).toBeTruthy();
    rerender(<List search="0002" />);
    expect(container.querySelectorAll('table:not(.recurring) tbody tr')).toHaveLength(1);
    rerender(<List search="nothing" />);
    expect(screen.queryByText(/No invoices yet/)).toBeNull();
  });

  it('draws the recurring templates under the list in the frame after its first', async () => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'setTimeout', 'clearTimeout'] });
    try {
      seed();
      const { container } = render(<List />);
      expect(container.querySelector('table:not(.recurring) tbody tr')).not.toBeNull();
      expect(screen.queryByText('Recurring invoices')).toBeNull();
      // A frame comes every 16 ms of the fake clock: the rest follows when the second begins.
      await act(() => vi.advanceTimersByTimeAsync(40));
      expect(screen.getByText('Recurring invoices')).toBeTruthy();
      expect(container.querySelector('table.recurring')).not.toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  it('shows the empty row only for an empty collection', () => {
    seed({ invoices: [] });
    render(<List />);
    expect(screen.getByText('No invoices yet. Select entries → New Invoice.')).toBeTruthy();
  });

  it('the context menu marks sent without an activity line and toggles the card link', () => {
    seed();
    render(<List />);
    fireEvent.contextMenu(row('INV-0001'), { clientX: 5, clientY: 6 });
    expect(menu!.items.map((i) => i.label)).toEqual(['Mark sent', 'Export PDF', 'Hide Stripe link on this invoice', 'Void invoice']);
    act(() => menu!.items[0]!.action!());
    expect(harness.current().invoices[0]!.status).toBe('sent');
    expect(harness.current().activity).toEqual([]);
    fireEvent.contextMenu(row('INV-0001'));
    expect(menu!.items[0]).toMatchObject({ label: 'Mark sent (already)', disabled: true });
    act(() => menu!.items[2]!.action!());
    expect(harness.toasts).toEqual(['Stripe link hidden on INV-0001. The PDF leaves it off.']);
    const chip = within(row('INV-0001')).getByTitle('Stripe link omitted from this invoice (click to restore)');
    fireEvent.click(chip);
    expect(harness.current().invoices[0]!.hideStripe).toBe(false);
    fireEvent.contextMenu(row('INV-0003'));
    expect(menu!.items.at(-1)).toMatchObject({ label: 'Void invoice', danger: true, disabled: true });
  });

  it('hides the link chips and menu entries when the settings have no such link', () => {
    seed({ invoices: [invoice({ id: 'h', number: 'INV-0009', hideStripe: true, hideUpi: true })] }, { stripeLink: '', upiLink: '' });
    render(<List />);
    expect(screen.queryByText('no card')).toBeNull();
    expect(screen.queryByText('no UPI')).toBeNull();
    fireEvent.contextMenu(row('INV-0009'));
    expect(menu!.items.map((i) => i.label)).toEqual(['Mark sent (already)', 'Export PDF', 'Void invoice']);
  });

  it('Space or Enter on a row announces it', () => {
    seed();
    render(<List />);
    fireEvent.keyDown(row('INV-0002'), { key: 'Enter' });
    fireEvent.keyDown(row('INV-0001'), { key: ' ' });
    expect(harness.toasts).toEqual(['Invoice INV-0002, Beta, sent', 'Invoice INV-0001, ACME Corp, draft']);
  });

  it('exports through the native command, or prints with the failure toast', async () => {
    seed();
    const invoke = vi.fn().mockResolvedValueOnce('/tmp/x.html').mockRejectedValueOnce('disk full');
    window.__BREVLIN__ = { invoke } as unknown as NonNullable<typeof window.__BREVLIN__>;
    try {
      render(<List />);
      fireEvent.click(within(row('INV-0002')).getByText('↧ PDF'));
      await vi.waitFor(() => expect(harness.toasts).toEqual(['Invoice opened in your browser — print or save as PDF from there.']));
      expect(invoke.mock.calls[0]![0]).toBe('save_invoice');
      expect(invoke.mock.calls[0]![1].html).toContain('INV-0002');
      fireEvent.click(within(row('INV-0002')).getByText('↧ PDF'));
      await vi.waitFor(() => expect(harness.toasts.at(-1)).toBe('Native export failed — falling back to in-app print.'));
      expect(document.getElementById('printframe')).not.toBeNull();
    } finally {
      delete window.__BREVLIN__;
      document.getElementById('printframe')?.remove();
    }
  });
});
