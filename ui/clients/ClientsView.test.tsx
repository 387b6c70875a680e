import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { addLocalDays, toDayString } from '../model/days';
import { personaBySlug } from '../model/personas';
import { client, dataSet, entry, project } from '../model/testing/builders';
import type { RunningTimer } from '../model/types';
import { useDataSet } from '../model/useDataSet';
import { useViewHarness } from '../tracking/testing/viewHarness';
import { deleteWithUndo } from '../shell/undo';
import { ClientsView } from './ClientsView';

const harness = useViewHarness();

function Catalogue({ running = null, onStop }: { running?: RunningTimer | null; onStop?: () => void }) {
  const [db, mutate] = useDataSet();
  return (
    <ClientsView db={db} mutate={mutate} del={deleteWithUndo} persona={personaBySlug(db.settings.persona)} running={running} onStop={onStop} />
  );
}

function openTab(name: RegExp) {
  fireEvent.click(screen.getByRole('tab', { name }));
}

describe('ClientsView clients tab', () => {
  it('adds a client from the field and words the toast and activity line', () => {
    harness.seed(dataSet());
    render(<Catalogue />);
    expect(screen.getByText('No clients. Add one. Then a project.')).toBeTruthy();
    const field = screen.getByPlaceholderText('Client name');
    fireEvent.change(field, { target: { value: '   ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(harness.current().clients).toHaveLength(0);
    fireEvent.change(field, { target: { value: '  Acme  ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(harness.current().clients).toMatchObject([{ name: 'Acme', email: '', address: '', defaultRate: 0 }]);
    expect(harness.current().activity.at(-1)).toMatchObject({ kind: 'client', detail: 'Client "Acme" added' });
    expect(harness.toasts).toEqual(['Client "Acme" added. Set its default rate in Projects.']);
    expect((field as HTMLInputElement).value).toBe('');
    expect(screen.getByRole('tab', { name: 'Clients (1)' })).toBeTruthy();
  });

  it('draws first the clients that fit under the heading, the rest in the frame after', async () => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'setTimeout', 'clearTimeout'] });
    try {
      harness.seed(dataSet({ clients: Array.from({ length: 60 }, (_, i) => client({ id: `c${i}`, name: `Client ${i}` })) }));
      render(<Catalogue />);
      const rows = () => document.querySelectorAll('tbody tr').length;
      expect(rows()).toBeGreaterThan(0);
      // Rows of 45 px under the 200 px of toolbar, heading, tabs and table head.
      expect(rows()).toBeLessThanOrEqual(Math.ceil((window.innerHeight - 200) / 45));
      // A frame comes every 16 ms of the fake clock: the rest follows when the second begins.
      await act(() => vi.advanceTimersByTimeAsync(40));
      expect(rows()).toBe(60);
      expect(screen.getByText('Client 59')).toBeTruthy();
    } finally {
      vi.useRealTimers();
    }
  });

  it('refuses to delete a client with open work and says why', () => {
    harness.seed(
      dataSet({
        clients: [client({ id: 'c1', name: 'Acme' })],
        projects: [project({ id: 'p1', clientId: 'c1' })],
        entries: [entry({ id: 'e1' }), entry({ id: 'e2' })],
      }),
    );
    render(<Catalogue />);
    const button = screen.getByTitle('2 unbilled items, 0 invoices, 0 estimates, 0 retainers — resolve them first');
    fireEvent.click(button);
    expect(harness.toasts).toEqual([
      '"Acme" still has 2 unbilled items, 0 invoices, 0 estimates and 0 retainers. Delete or void them first.',
    ]);
    expect(harness.current().clients).toHaveLength(1);
  });

  it('stops a timer running on the client before deleting it, with undo', () => {
    const timer = { projectId: 'p1', taskId: null, note: '', startedAt: Date.now() - 60_000 };
    harness.seed(
      dataSet({
        clients: [client({ id: 'c1', name: 'Acme' }), client({ id: 'c2', name: 'Other' })],
        projects: [project({ id: 'p1', clientId: 'c1' }), project({ id: 'p2', clientId: 'c2' })],
        settings: { ...dataSet().settings, runningTimer: timer },
      }),
    );
    const onStop = vi.fn();
    render(<Catalogue running={timer} onStop={onStop} />);
    const rows = screen.getAllByTitle('Delete client + its projects, entries and expenses');
    fireEvent.click(rows[1]!);
    expect(onStop).not.toHaveBeenCalled();
    fireEvent.click(rows[0]!);
    expect(onStop).toHaveBeenCalledTimes(1);
    expect(harness.current().clients.map((c) => c.name)).toEqual([]);
    expect(harness.current().settings.runningTimer ?? null).toBeNull();
    expect(harness.details.at(-1)).toMatchObject({ msg: 'Delete client + its projects, entries and expenses' });
  });

  it('shows unbilled amounts and rates in the client currency and saves the currency on leaving', () => {
    harness.seed(
      dataSet({
        clients: [client({ id: 'c1', name: 'Acme', currency: '€', defaultRate: 80 }), client({ id: 'c2', name: 'Zero' })],
        projects: [project({ id: 'p1', clientId: 'c1', rate: 100 })],
        entries: [entry({ id: 'e1', minutes: 90 })],
      }),
    );
    render(<Catalogue />);
    const acme = screen.getByText('Acme').closest('tr')!;
    expect(within(acme).getByText('€80/hr')).toBeTruthy();
    expect(within(acme).getByText('€150')).toBeTruthy();
    const zero = screen.getByText('Zero').closest('tr')!;
    expect(within(zero).getByText('—')).toBeTruthy();
    const currency = within(zero).getByLabelText('Currency of Zero');
    fireEvent.change(currency, { target: { value: '$' } });
    fireEvent.blur(currency);
    expect(harness.current().clients[1]!.currency).toBe('$');
    const acmeCurrency = within(acme).getByLabelText('Currency of Acme');
    fireEvent.change(acmeCurrency, { target: { value: '' } });
    fireEvent.blur(acmeCurrency);
    expect('currency' in harness.current().clients[0]!).toBe(false);
  });
});

describe('ClientsView projects tab', () => {
  it('adds a project for the client just added, at its default rate', () => {
    harness.seed(dataSet());
    render(<Catalogue />);
    openTab(/^Projects/);
    expect(screen.getByText('No projects. Add a client first.')).toBeTruthy();
    expect([...(screen.getByLabelText('Client') as HTMLSelectElement).options].map((o) => o.text)).toEqual(['(no clients yet)']);
    const field = screen.getByPlaceholderText('Project name');
    fireEvent.change(field, { target: { value: 'Site' } });
    fireEvent.click(screen.getByText('＋ Add'));
    expect(harness.toasts).toEqual(['Pick a client first. Or add one in Clients.']);
    expect((field as HTMLInputElement).value).toBe('Site');
    openTab(/^Clients/);
    fireEvent.change(screen.getByPlaceholderText('Client name'), { target: { value: 'Acme' } });
    fireEvent.click(screen.getByText('＋ Add'));
    openTab(/^Projects/);
    fireEvent.change(screen.getByPlaceholderText('Project name'), { target: { value: 'Site' } });
    fireEvent.click(screen.getByText('＋ Add'));
    const [made] = harness.current().projects;
    expect(made).toMatchObject({ name: 'Site', clientId: harness.current().clients[0]!.id, rate: 0, archived: false });
    expect(made!.rateHistory).toEqual([{ from: toDayString(), rate: 0 }]);
    expect(harness.toasts.at(-1)).toBe('Project "Site" added.');
    expect(harness.current().activity.at(-1)!.detail).toBe('Project "Site" added');
  });

  it('edits a rate from today on and keeps older work at the old rate', () => {
    const now = Date.now();
    harness.seed(
      dataSet({
        clients: [client({ id: 'c1' })],
        projects: [project({ id: 'p1', name: 'Site', rate: 100, rateHistory: [{ from: toDayString(addLocalDays(now, -10)), rate: 100 }] })],
        entries: [entry({ id: 'old', startedAt: addLocalDays(now, -30) })],
      }),
    );
    render(<Catalogue />);
    openTab(/^Projects/);
    const rate = screen.getByLabelText('Rate of Site');
    fireEvent.change(rate, { target: { value: 'abc' } });
    fireEvent.blur(rate);
    expect(harness.current().projects[0]!.rateHistory).toHaveLength(1);
    fireEvent.change(rate, { target: { value: '120' } });
    fireEvent.blur(rate);
    expect(harness.current().projects[0]).toMatchObject({ rate: 120 });
    expect(harness.current().projects[0]!.rateHistory).toHaveLength(3);
    expect(screen.getByText('(3 rates)')).toBeTruthy();
  });

  it('stores budget, fixed fee and cost rate, and removes them when emptied', () => {
    harness.seed(dataSet({ clients: [client({ id: 'c1' })], projects: [project({ id: 'p1', name: 'Site', costRate: 20 })] }));
    render(<Catalogue />);
    openTab(/^Projects/);
    const leave = (label: string, value: string) => {
      const field = screen.getByLabelText(label);
      fireEvent.change(field, { target: { value } });
      fireEvent.blur(field);
    };
    leave('Budget hours of Site', '40');
    leave('Fixed fee of Site', '2500');
    expect(harness.current().projects[0]).toMatchObject({ budgetHours: 40, fixedFee: 2500, costRate: 20 });
    leave('Budget hours of Site', '');
    leave('Cost rate of Site', ' ');
    expect('budgetHours' in harness.current().projects[0]!).toBe(false);
    expect('costRate' in harness.current().projects[0]!).toBe(false);
    expect(screen.getByLabelText('Cost rate of Site').getAttribute('title')).toBe(
      'Internal hourly cost (₹/hr, stays local — never billed)',
    );
  });

  // Refused text goes back to the stored value, and the toast says why.
  it.each([
    ['Rate of Site', '0x10', 'Rate: "0x10" is not a number. Type digits with one decimal point or comma, like 92.50.', '100'],
    ['Rate of Site', '-50', "Rate can't be negative.", '100'],
    ['Rate of Site', '', 'Rate needs a number.', '100'],
    ['Budget hours of Site', '1e3', 'Budget: "1e3" is not a number. Type digits with one decimal point or comma, like 92.50.', '10'],
    ['Budget hours of Site', '-10', "Budget can't be negative.", '10'],
    ['Fixed fee of Site', '-1', "Fixed fee can't be negative.", '500'],
    ['Cost rate of Site', '-5', "Cost rate can't be negative.", '20'],
    ['Cost rate of Site', 'lots', 'Cost rate: "lots" is not a number. Type digits with one decimal point or comma, like 92.50.', '20'],
  ])('%s refuses %j: "%s", and shows %s again', (label, typed, toast, shown) => {
    const stored = project({ id: 'p1', name: 'Site', rate: 100, budgetHours: 10, fixedFee: 500, costRate: 20 });
    harness.seed(dataSet({ clients: [client({ id: 'c1' })], projects: [stored] }));
    render(<Catalogue />);
    openTab(/^Projects/);
    const field = screen.getByLabelText(label) as HTMLInputElement;
    fireEvent.change(field, { target: { value: typed } });
    fireEvent.blur(field);
    expect(harness.toasts.at(-1)).toBe(toast);
    expect(field.value).toBe(shown);
    expect(harness.current().projects[0]).toEqual(stored);
  });

  it('reads a decimal comma in every number field', () => {
    harness.seed(dataSet({ clients: [client({ id: 'c1' })], projects: [project({ id: 'p1', name: 'Site', rate: 100 })] }));
    render(<Catalogue />);
    openTab(/^Projects/);
    for (const [label, typed] of [
      ['Rate of Site', '92,50'],
      ['Cost rate of Site', '40,5'],
      ['Budget hours of Site', '12,5'],
      ['Fixed fee of Site', '2500,75'],
    ] as const) {
      const field = screen.getByLabelText(label) as HTMLInputElement;
      fireEvent.change(field, { target: { value: typed } });
      fireEvent.blur(field);
      expect(field.value).toBe(typed.replace(',', '.').replace(/0$/, ''));
    }
    expect(harness.current().projects[0]).toMatchObject({ rate: 92.5, costRate: 40.5, budgetHours: 12.5, fixedFee: 2500.75 });
    expect(harness.toasts).toEqual([]);
  });

  it('saves a template and makes a project from its chip', () => {
    harness.seed(
      dataSet({
        clients: [client({ id: 'c1' })],
        projects: [project({ id: 'p1', name: 'Site', rate: 75 })],
        tasks: [
          { id: 't1', projectId: 'p1', name: 'Design', archived: true },
          { id: 't2', projectId: 'p1', name: 'Build', archived: false },
        ],
      }),
    );
    render(<Catalogue />);
    openTab(/^Projects/);
    fireEvent.click(screen.getByTitle('Save as template'));
    expect(harness.toasts).toEqual(['Template "Site" saved.']);
    fireEvent.click(screen.getByRole('button', { name: 'Site' }));
    expect(harness.toasts.at(-1)).toBe('Created from template "Site".');
    const copy = harness.current().projects.find((p) => p.name === 'Site (copy)')!;
    expect(copy.rate).toBe(75);
    expect(harness.current().tasks.filter((t) => t.projectId === copy.id).map((t) => t.name)).toEqual(['Build']);
  });

  it('moves a dropped entry to the project, leaving its old task behind, but never an invoiced one', () => {
    harness.seed(
      dataSet({
        clients: [client({ id: 'c1' })],
        projects: [project({ id: 'p1', name: 'Old' }), project({ id: 'p2', name: 'New' })],
        entries: [entry({ id: 'e1', taskId: 't1' }), entry({ id: 'e2', invoicedId: 'i1' })],
      }),
    );
    render(<Catalogue />);
    openTab(/^Projects/);
    const row = screen.getByText('New').closest('tr')!;
    const drop = (text: string) => fireEvent.drop(row, { dataTransfer: { getData: () => text } });
    fireEvent.dragOver(row, { dataTransfer: { getData: () => '' } });
    expect(row.style.background).toContain('rgba(217, 123, 41');
    drop('e2');
    expect(row.style.background).toBe('');
    expect(harness.toasts).toEqual([]);
    drop('e1');
    expect(harness.toasts).toEqual(['Moved entry to New.']);
    expect(harness.current().entries[0]).toMatchObject({ projectId: 'p2', taskId: null });
    expect(harness.current().entries[1]!.projectId).toBe('p1');
  });

  it('archives and restores', () => {
    harness.seed(dataSet({ clients: [client({ id: 'c1' })], projects: [project({ id: 'p1', name: 'Site' })] }));
    render(<Catalogue />);
    openTab(/^Projects/);
    fireEvent.click(screen.getByText('archive'));
    expect(harness.current().projects[0]!.archived).toBe(true);
    expect(screen.getByText('Site').closest('tr')!.className).toBe('archived');
    fireEvent.click(screen.getByText('restore'));
    expect(harness.current().projects[0]!.archived).toBe(false);
  });
});

describe('ClientsView tasks tab', () => {
  it('adds a task to a chosen project and explains what is missing', () => {
    harness.seed(dataSet({ settings: { ...dataSet().settings, persona: 'law-firms' }, clients: [client({ id: 'c1' })], projects: [project({ id: 'p1', name: 'Smith' })] }));
    render(<Catalogue />);
    openTab(/^Work types/);
    const name = screen.getByPlaceholderText('Work type name e.g. Calls');
    fireEvent.change(name, { target: { value: 'Drafting' } });
    fireEvent.click(screen.getByText('＋ Add task'));
    expect(harness.toasts).toEqual(['Pick a project and task name.']);
    fireEvent.change(screen.getByLabelText('Project'), { target: { value: 'p1' } });
    fireEvent.keyDown(name, { key: 'Enter' });
    expect(harness.current().tasks).toMatchObject([{ projectId: 'p1', name: 'Drafting', archived: false }]);
    expect((name as HTMLInputElement).value).toBe('');
  });
});
