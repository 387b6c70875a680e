import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { client, dataSet, expense, project } from '../model/testing/builders';
import { installFakeBridge, type FakeBridge, type FakeHandlers } from '../model/testing/fakeBridge';
import type { DataSet } from '../model/types';
import { useDataSet } from '../model/useDataSet';
import { useViewHarness } from '../tracking/testing/viewHarness';
import { undoLastDeletion } from '../shell/undo';
import { ExpensesView, receiptNamedText, receiptStoredText } from './ExpensesView';

const harness = useViewHarness();
let fake: FakeBridge | null = null;

afterEach(() => {
  fake?.uninstall();
  fake = null;
});

function View() {
  const [db, mutate] = useDataSet();
  return <ExpensesView db={db} mutate={mutate} />;
}

function seed(extra: Partial<DataSet> = {}) {
  const db = dataSet({
    clients: [client({ id: 'a', name: 'Acme', currency: '€' }), client({ id: 'b', name: 'Beta' })],
    projects: [project({ id: 'pa', clientId: 'a', name: 'Site' }), project({ id: 'old', clientId: 'a', name: 'Old', archived: true }), project({ id: 'pb', clientId: 'b', name: 'Shop' })],
    ...extra,
  });
  db.settings.currency = '$';
  harness.seed(db);
}

const sub = () => document.querySelector('.headrow .sub')!.textContent;
const cells = (row: HTMLElement) => within(row).getAllByRole('cell').map((c) => c.textContent);
const bodyRows = () => screen.getAllByRole('row').slice(1);
const fill = (placeholder: string, value: string) => fireEvent.change(screen.getByPlaceholderText(placeholder), { target: { value } });
const options = (label: string) => within(screen.getByLabelText(label)).getAllByRole('option').map((o) => o.textContent);
// jsdom's File cannot read its bytes; the browser's can.
function receiptFile(text: string, name: string): File {
  const file = new File([text], name);
  return Object.assign(file, { arrayBuffer: () => Promise.resolve(new TextEncoder().encode(text).buffer) });
}
const pick = (text: string, name: string) =>
  fireEvent.change(document.querySelector('input[type=file]')!, { target: { files: [receiptFile(text, name)] } });

describe('ExpensesView', () => {
  it('adds expenses newest first, bills the project client and keeps the choices for the next one', () => {
    seed();
    render(<View />);
    expect(screen.getByText('No expenses. Add one above.')).toBeTruthy();
    expect(sub()).toBe('0 unbilled · €0');
    fireEvent.change(screen.getByLabelText('Client'), { target: { value: '' } });
    expect(options('Project')).toEqual(['— no project —', 'Site', 'Old', 'Shop']);
    fireEvent.change(screen.getByLabelText('Project'), { target: { value: 'pa' } });
    fireEvent.change(screen.getByLabelText('Date'), { target: { value: '2024-03-05' } });
    fill('Description', 'Train');
    fill('Amount', '42.5');
    fireEvent.click(screen.getByText('＋ Add'));
    fill('Description', 'Hotel');
    fill('Amount', '-20');
    fireEvent.keyDown(screen.getByPlaceholderText('Description'), { key: 'Enter' });

    expect(harness.toasts).toEqual(['Expense saved.', 'Expense saved.']);
    expect(harness.current().expenses.map((x) => [x.description, x.clientId, x.projectId, x.amount])).toEqual([
      ['Train', 'a', 'pa', 42.5],
      ['Hotel', 'a', 'pa', -20],
    ]);
    expect(bodyRows().map((r) => cells(r).slice(1, 6))).toEqual([
      ['Hotel', 'Acme · Site', '—', '€-20', 'unbilled'],
      ['Train', 'Acme · Site', '—', '€42,5', 'unbilled'],
    ]);
    expect((screen.getByPlaceholderText('Description') as HTMLInputElement).value).toBe('');
    expect((screen.getByLabelText('Project') as HTMLSelectElement).value).toBe('pa');
    expect((screen.getByLabelText('Date') as HTMLInputElement).value).toBe('2024-03-05');
    // No client chosen: every client's unbilled expenses, in the settings' currency.
    expect(sub()).toBe('2 unbilled · $22.5');
  });

  it('refuses an expense without description or amount and writes nothing', () => {
    seed();
    render(<View />);
    fill('Amount', '10');
    fireEvent.click(screen.getByText('＋ Add'));
    fill('Description', 'Taxi');
    fill('Amount', '0');
    fireEvent.click(screen.getByText('＋ Add'));
    expect(harness.toasts).toEqual(['Expense needs a description and amount.', 'Expense needs a description and amount.']);
    expect(harness.current().expenses).toEqual([]);
  });

  it("starts with the first client, lists only its projects and clears the project on another client", () => {
    seed();
    render(<View />);
    expect((screen.getByLabelText('Client') as HTMLSelectElement).value).toBe('a');
    expect(options('Project')).toEqual(['— no project —', 'Site', 'Old']);
    fireEvent.change(screen.getByLabelText('Project'), { target: { value: 'old' } });
    fireEvent.change(screen.getByLabelText('Client'), { target: { value: 'b' } });
    expect((screen.getByLabelText('Project') as HTMLSelectElement).value).toBe('');
    expect(options('Project')).toEqual(['— no project —', 'Shop']);
  });

  it('shows status, chips and the delete button only for unbilled expenses; deletes with undo', () => {
    seed({
      expenses: [
        expense({ id: 'x1', clientId: 'a', description: 'Paper', amount: 12, billable: false }),
        expense({ id: 'x2', clientId: 'a', description: 'Billed', amount: 30, invoicedId: 'i1' }),
        expense({ id: 'x3', clientId: null, description: 'Loose', amount: 5 }),
      ],
    });
    render(<View />);
    const row = (text: string) => screen.getByText(text).closest('tr')!;
    expect(cells(row('Paper')).slice(2, 6)).toEqual(['Acme', '—', '€12 non-billable', 'unbilled']);
    expect(within(row('Billed')).getByText('invoiced').className).toBe('stamp');
    expect(within(row('Billed')).queryByTitle('Delete expense')).toBeNull();
    expect(cells(row('Loose')).slice(2, 5)).toEqual(['', '—', '$5']);
    expect(sub()).toBe('0 unbilled · €0');

    fireEvent.click(within(row('Paper')).getByTitle('Delete expense'));
    expect(harness.toasts).toEqual(['Delete expense']);
    expect(harness.current().expenses.map((x) => x.id)).toEqual(['x2', 'x3']);
    act(() => {
      undoLastDeletion();
    });
    expect(harness.current().expenses.map((x) => x.id)).toEqual(['x1', 'x2', 'x3']);
  });

  it('records the picked name without the native side', async () => {
    seed();
    render(<View />);
    pick('x', 'taxi receipt.pdf');
    await screen.findByText('📎taxi receipt');
    expect(harness.toasts).toEqual([receiptNamedText]);
  });
});

describe('ExpensesView with the native side', () => {
  const stored = '1750000000_taxi_receipt.pdf';
  function native(handlers: FakeHandlers) {
    fake = installFakeBridge(handlers);
  }

  it('stores the receipt, names it on the expense and opens it from the row', async () => {
    native({ save_receipt: () => stored, open_receipt: () => null });
    seed();
    render(<View />);
    pick('%PDF', 'taxi receipt.pdf');
    await screen.findByText(`📎${stored.slice(0, 12)}`);
    expect(fake!.callsOf('save_receipt')).toEqual([{ fileName: 'taxi receipt.pdf', b64: 'JVBERg==' }]);
    expect(harness.toasts).toEqual([receiptStoredText]);
    fill('Description', 'Taxi');
    fill('Amount', '18');
    fireEvent.click(screen.getByText('＋ Add'));
    expect(harness.current().expenses[0]!.receiptName).toBe(stored);
    expect(screen.getByText('📎 receipt')).toBeTruthy();
    fireEvent.click(screen.getByText('📎 taxi_receipt.pdf'));
    expect(fake!.callsOf('open_receipt')).toEqual([{ name: stored }]);
  });

  it('keeps the form as it was when the receipt cannot be stored, with the error in a toast', async () => {
    let fail = false;
    native({
      save_receipt: () => {
        if (fail) throw 'No space left on device (os error 28)';
        return stored;
      },
    });
    seed();
    render(<View />);
    pick('a', 'first.pdf');
    await screen.findByText(`📎${stored.slice(0, 12)}`);
    fail = true;
    pick('b', 'second.pdf');
    await vi.waitFor(() => expect(harness.toasts).toEqual([receiptStoredText, 'Receipt not saved: No space left on device (os error 28)']));
    expect(screen.getByText(`📎${stored.slice(0, 12)}`)).toBeTruthy();
    fill('Description', 'Taxi');
    fill('Amount', '18');
    fireEvent.click(screen.getByText('＋ Add'));
    expect(harness.current().expenses[0]!.receiptName).toBe(stored);
  });

  it('tells when a receipt cannot be opened', async () => {
    native({
      open_receipt: () => {
        throw 'No such file or directory (os error 2)';
      },
    });
    seed({ expenses: [expense({ id: 'x1', receiptName: stored })] });
    render(<View />);
    fireEvent.click(screen.getByText('📎 taxi_receipt.pdf'));
    await vi.waitFor(() => expect(harness.toasts).toEqual(['Could not open receipt.']));
  });
});
