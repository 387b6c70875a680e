import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { client, dataSet, entry, project } from '../model/testing/builders';
import { useDataSet } from '../model/useDataSet';
import { useViewHarness } from '../tracking/testing/viewHarness';
import { InvoiceBuilderView } from './InvoiceBuilderView';

const harness = useViewHarness();

function Builder({ initial, go = () => undefined }: { initial: string[]; go?: (view: string) => void }) {
  const [db, mutate] = useDataSet();
  const [selected, setSelected] = useState<ReadonlySet<string>>(() => new Set(initial));
  return (
    <>
      <span data-testid="selected">{[...selected].join(',')}</span>
      <InvoiceBuilderView db={db} mutate={mutate} selected={selected} setSelected={setSelected} go={go} />
    </>
  );
}

function seed(settings: Record<string, unknown> = {}) {
  const db = dataSet({
    clients: [client({ id: 'c1', name: 'Acme' }), client({ id: 'c2', name: 'Beta' })],
    projects: [project({ id: 'p1', clientId: 'c1', name: 'Site', rate: 100 }), project({ id: 'p2', clientId: 'c2', rate: 50 })],
    entries: [entry({ id: 'e1', projectId: 'p1', minutes: 90 }), entry({ id: 'e2', projectId: 'p2' })],
  });
  Object.assign(db.settings, { currency: '$', invoicePrefix: 'INV-', nextInvoiceNumber: 3, taxRate: 10, ...settings });
  harness.seed(db);
}

describe('InvoiceBuilderView', () => {
  it('previews one entry as one line and creates the draft', () => {
    seed({ stripeLink: 'https://pay.example' });
    const go = vi.fn();
    render(<Builder initial={['e1']} go={go} />);
    expect(screen.getByText('1 line from 1 selected entries')).toBeTruthy();
    expect(screen.getByText('Site (1 entry)')).toBeTruthy();
    expect(screen.getByText('Total due').nextSibling!.textContent).toBe('$165');
    expect(screen.getByLabelText('Omit Stripe link on this invoice')).toBeTruthy();
    expect(screen.queryByLabelText('Omit UPI link on this invoice')).toBeNull();
    fireEvent.click(screen.getByLabelText('Omit Stripe link on this invoice'));
    fireEvent.click(screen.getByText('Create draft invoice'));
    const [stored] = harness.current().invoices;
    expect(stored).toMatchObject({ number: 'INV-0003', total: 165, taxRate: 10, hideStripe: true });
    expect(harness.toasts).toEqual(['Draft INV-0003 created ($165). Find it under Invoices.']);
    expect(go).toHaveBeenCalledWith('invoices');
    expect(screen.getByTestId('selected').textContent).toBe('');
    expect(harness.current().settings.nextInvoiceNumber).toBe(4);
  });

  it('a cleared tax field is 0 % for this invoice only', () => {
    seed();
    render(<Builder initial={['e1']} />);
    const field = screen.getByLabelText('Tax percent');
    fireEvent.change(field, { target: { value: '' } });
    expect(screen.getByText('Total due').nextSibling!.textContent).toBe('$150');
    fireEvent.change(field, { target: { value: '20' } });
    expect(screen.getByText('Total due').nextSibling!.textContent).toBe('$180');
    fireEvent.click(screen.getByText('Create draft invoice'));
    expect(harness.current().invoices[0]).toMatchObject({ taxRate: 20, total: 180 });
    expect(harness.current().settings.taxRate).toBe(10);
  });

  it('a double click stores one invoice', () => {
    seed();
    render(<Builder initial={['e1']} />);
    const button = screen.getByText('Create draft invoice');
    fireEvent.click(button);
    fireEvent.click(button);
    expect(harness.current().invoices).toHaveLength(1);
    expect(harness.current().settings.nextInvoiceNumber).toBe(4);
    expect(harness.toasts).toHaveLength(1);
  });

  it('a selection of two clients shows the card and clears the selection', () => {
    seed();
    render(<Builder initial={['e1', 'e2']} />);
    expect(screen.getByText(/The selection spans 2 clients\. One invoice can only bill one client\./)).toBeTruthy();
    expect(screen.queryByText('Create draft invoice')).toBeNull();
    fireEvent.click(screen.getByText('Clear selection'));
    expect(screen.getByTestId('selected').textContent).toBe('');
    expect(screen.getByText(/Pick billable entries in Entries first\./)).toBeTruthy();
  });

  it('an empty selection sends the user to the entries', () => {
    seed({ stripeLink: '', upiLink: '' });
    const go = vi.fn();
    render(<Builder initial={[]} go={go} />);
    expect(screen.getByText('0 lines from 0 selected entries')).toBeTruthy();
    fireEvent.click(screen.getByText('Go to Entries →'));
    expect(go).toHaveBeenCalledWith('entries');
  });
});
