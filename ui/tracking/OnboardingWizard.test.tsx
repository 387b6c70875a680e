import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { toDayString } from '../model/days';
import { personaBySlug } from '../model/personas';
import { dataSet } from '../model/testing/builders';
import { useDataSet } from '../model/useDataSet';
import { OnboardingWizard } from './OnboardingWizard';
import { useViewHarness } from './testing/viewHarness';

const harness = useViewHarness();

function Wizard({ onFinish }: { onFinish: () => void }) {
  const [db, mutate] = useDataSet();
  return <OnboardingWizard db={db} mutate={mutate} persona={personaBySlug(db.settings.persona)} onFinish={onFinish} />;
}

const next = () => fireEvent.click(screen.getByText('Next →'));
const type = (placeholder: string, value: string) => fireEvent.change(screen.getByPlaceholderText(placeholder), { target: { value } });

describe('OnboardingWizard', () => {
  it('skips at the first step, setting only onboarded', () => {
    harness.seed(dataSet());
    const onFinish = vi.fn();
    render(<Wizard onFinish={onFinish} />);
    fireEvent.click(screen.getByText('Law firms'));
    fireEvent.click(screen.getByText('Skip setup'));
    expect(harness.current().settings).toMatchObject({ onboarded: true, roundMinutes: 0 });
    expect(harness.current().settings.persona).toBeUndefined();
    expect(harness.toasts).toEqual(['Skipped. You can set this up in Settings.']);
    expect(onFinish).toHaveBeenCalledTimes(1);
  });

  it('runs the four steps for a law firm up to the first hours', () => {
    harness.seed(dataSet({ settings: { ...dataSet().settings, businessName: 'Kept' } }));
    const onFinish = vi.fn();
    render(<Wizard onFinish={onFinish} />);
    expect(screen.getByText('1. Your world').className).toBe('on');
    fireEvent.click(screen.getByText('Law firms'));
    next();
    expect(harness.current().settings).toMatchObject({ persona: 'law-firms', roundMinutes: 6, dailyGoalHours: 6 });

    expect((screen.getByRole('combobox') as HTMLSelectElement).value).toBe('₹');
    fireEvent.change(screen.getByRole('combobox'), { target: { value: '€' } });
    next();
    expect(harness.current().settings).toMatchObject({ businessName: 'Kept', currency: '€' });

    expect(screen.getByText('We’ll add starter work types to it: Calls · Letters · Drafting · Research · Appearances · Admin. Edit or delete them anytime.')).toBeTruthy();
    const forward = screen.getByText('Next →') as HTMLButtonElement;
    type('Acme Ltd', 'Smith & Co');
    expect(forward.disabled).toBe(true);
    type('Smith conveyance', '  Conveyance ');
    expect(forward.disabled).toBe(false);
    next();
    const db = harness.current();
    expect(db.clients).toMatchObject([{ name: 'Smith & Co', defaultRate: 0, currency: '€', email: '', address: '' }]);
    expect(db.projects).toMatchObject([{ name: 'Conveyance', rate: 0, clientId: db.clients[0]!.id, rateHistory: [{ from: toDayString(), rate: 0 }] }]);
    expect(db.tasks.map((t) => t.name)).toEqual(['Calls', 'Letters', 'Drafting', 'Research', 'Appearances', 'Admin']);

    type('2.5', '0');
    fireEvent.click(screen.getByText('Log it →'));
    expect(harness.toasts.at(-1)).toBe('Hours need to be more than 0.');
    expect(harness.current().entries).toHaveLength(0);

    type('2.5', '2.5');
    const before = Date.now();
    fireEvent.keyDown(screen.getByPlaceholderText('Kickoff call notes'), { key: 'Enter' });
    const [first] = harness.current().entries;
    expect(first).toMatchObject({ projectId: db.projects[0]!.id, note: 'First entry', billable: true, invoicedId: null, taskId: null });
    expect(first!.endedAt - first!.startedAt).toBe(9_000_000);
    expect(first!.endedAt).toBeGreaterThanOrEqual(before);
    expect(harness.current().settings.onboarded).toBe(true);
    expect(harness.toasts.at(-1)).toBe('That’s the loop. Time to invoice to paid. Welcome.');
    expect(onFinish).toHaveBeenCalledTimes(1);
  });

  it('trims the business name and never replaces the stored one with blanks', () => {
    harness.seed(dataSet({ settings: { ...dataSet().settings, businessName: 'Kept' } }));
    render(<Wizard onFinish={vi.fn()} />);
    next();
    type('Your Name Consulting', '   ');
    next();
    expect(harness.current().settings.businessName).toBe('Kept');
    fireEvent.click(screen.getByText('← Back'));
    type('Your Name Consulting', '  Smith & Co  ');
    next();
    expect(harness.current().settings.businessName).toBe('Smith & Co');
  });

  it.each([
    ['-50', "Rate can't be negative."],
    ['1e2', 'Rate: "1e2" is not a number. Type digits with one decimal point or comma, like 92.50.'],
    ['0x10', 'Rate: "0x10" is not a number. Type digits with one decimal point or comma, like 92.50.'],
  ])('refuses the rate %j with a toast and stays on the client step', (typed, toast) => {
    harness.seed(dataSet());
    render(<Wizard onFinish={vi.fn()} />);
    next();
    next();
    type('Acme Ltd', 'Acme');
    type('Website redesign', 'Site');
    type('1500', typed);
    next();
    expect(harness.toasts.at(-1)).toBe(toast);
    expect(harness.current().clients).toEqual([]);
    expect((screen.getByPlaceholderText('1500') as HTMLInputElement).value).toBe('');
    type('1500', '92,50');
    next();
    expect(harness.current().projects[0]).toMatchObject({ rate: 92.5 });
    expect(screen.getByText('Log your first hours')).toBeTruthy();
  });

  it('never makes a second client, project or set of starter tasks when going back and forward', () => {
    harness.seed(dataSet());
    render(<Wizard onFinish={vi.fn()} />);
    fireEvent.click(screen.getByText('Accounting & finance'));
    next();
    next();
    type('Acme Ltd', 'Acme');
    type('Acme — monthly books', 'Books');
    type('1500', '900');
    next();
    fireEvent.click(screen.getByText('← Back'));
    type('1500', '950');
    next();
    fireEvent.click(screen.getByText('← Back'));
    next();
    const db = harness.current();
    expect(db.clients).toHaveLength(1);
    expect(db.projects).toHaveLength(1);
    expect(db.projects[0]).toMatchObject({ rate: 950, rateHistory: [{ from: toDayString(), rate: 950 }] });
    expect(db.clients[0]!.defaultRate).toBe(950);
    expect(db.tasks.map((t) => t.name)).toEqual(['Reconcile', 'Journals', 'Payroll', 'Review']);

    // A different trade on the way back swaps the starter tasks rather than adding a second set.
    fireEvent.click(screen.getByText('← Back'));
    fireEvent.click(screen.getByText('← Back'));
    fireEvent.click(screen.getByText('← Back'));
    fireEvent.click(screen.getByText('Law firms'));
    next();
    next();
    next();
    expect(harness.current().clients).toHaveLength(1);
    expect(harness.current().tasks.map((t) => t.name)).toEqual(['Calls', 'Letters', 'Drafting', 'Research', 'Appearances', 'Admin']);
  });
});
