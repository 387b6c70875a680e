import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { toDayString } from '../model/days';
import { client, dataSet } from '../model/testing/builders';
import type { RecurringInvoice } from '../model/types';
import { useDataSet } from '../model/useDataSet';
import { deleteWithUndo, undoLastDeletion } from '../shell/undo';
import { useViewHarness } from '../tracking/testing/viewHarness';
import { RecurringSection } from './RecurringSection';

const harness = useViewHarness();

function Section() {
  const [db, mutate] = useDataSet();
  return <RecurringSection db={db} mutate={mutate} del={deleteWithUndo} />;
}

const today = toDayString();

function template(fields: Partial<RecurringInvoice> & { id: string; description: string }): RecurringInvoice {
  return { clientId: 'c1', amount: 1500, cadenceMonths: 1, cadenceUnit: 'months', cadenceEvery: 1, kind: 'fixed', nextRun: today, active: true, builtCount: 0, completed: false, ...fields };
}

function seed(recurring: RecurringInvoice[]) {
  const db = dataSet({ clients: [client({ id: 'c1', name: 'Acme', currency: '€' }), client({ id: 'c2', name: 'Beta' })], recurring });
  Object.assign(db.settings, { currency: '$', invoicePrefix: 'INV-', nextInvoiceNumber: 4, taxRate: 0 });
  harness.seed(db);
}

const row = (text: string) => screen.getByText(text).closest('tr')!;

describe('RecurringSection', () => {
  it('marks due and completed templates and builds a due one into a draft', () => {
    seed([
      template({ id: 't1', description: 'Retainer', lastDayOfMonth: true }),
      template({ id: 't2', description: 'Hosting', kind: 'tracked', clientId: 'c2', nextRun: '2999-01-01', cadenceUnit: 'weeks', cadenceEvery: 2 }),
      template({ id: 't3', description: 'Old plan', completed: true, endAfter: 3, builtCount: 3 }),
    ]);
    render(<Section />);
    const cells = (text: string) => [...row(text).querySelectorAll('td')].map((td) => td.textContent);
    expect(cells('Retainer')).toEqual(['RetainerDUE', 'Acme', '€1.500', 'last day of month', today, 'Build draft ✕']);
    expect(cells('Hosting')).toEqual(['Hosting', 'Beta', 'tracked time', 'every 2 weeks', '2999-01-01', ' ✕']);
    expect(cells('Old plan')).toEqual(['Old planCOMPLETED', 'Acme', '€1.500', 'every month', '—', ' ✕']);
    fireEvent.click(within(row('Retainer')).getByText('Build draft'));
    expect(harness.toasts).toEqual(['Draft INV-0004 created from "Retainer" — review the lines, then send. Nothing sends itself.']);
    expect(harness.current().invoices).toMatchObject([{ number: 'INV-0004', total: 1500, status: 'draft' }]);
    expect(within(row('Retainer')).queryByText('DUE')).toBeNull();
  });

  it('adds templates from the form, which keeps what was typed', () => {
    seed([]);
    render(<Section />);
    expect(screen.getByText('No recurring templates yet — add one for retainers.')).toBeTruthy();
    fireEvent.change(screen.getByLabelText('Template description'), { target: { value: 'Care plan' } });
    fireEvent.click(screen.getByText('＋ Add recurring'));
    expect(harness.toasts).toEqual(['Add an amount, or switch to tracked time.']);
    fireEvent.change(screen.getByLabelText('Template kind'), { target: { value: 'tracked' } });
    expect(screen.queryByLabelText('Template amount')).toBeNull();
    fireEvent.change(screen.getByLabelText('Period count'), { target: { value: '0' } });
    fireEvent.change(screen.getByLabelText('Template end'), { target: { value: '6' } });
    fireEvent.click(screen.getByText('＋ Add recurring'));
    expect(harness.toasts.at(-1)).toBe("Recurring template saved. It will fill a draft from that client's unbilled time when due.");
    expect(harness.current().recurring).toMatchObject([{ description: 'Care plan', kind: 'tracked', cadenceEvery: 1, endAfter: 6, clientId: 'c1' }]);
    expect((screen.getByLabelText('Template description') as HTMLInputElement).value).toBe('Care plan');
  });

  it('deletes a template with undo', () => {
    seed([template({ id: 't1', description: 'Retainer' })]);
    render(<Section />);
    fireEvent.click(screen.getByTitle('Delete this template'));
    expect(harness.toasts).toEqual(['Delete this template']);
    expect(harness.current().recurring).toEqual([]);
    act(() => void undoLastDeletion());
    expect(screen.getByText('Retainer')).toBeTruthy();
  });
});
