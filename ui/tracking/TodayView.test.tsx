import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { personaBySlug } from '../model/personas';
import { client, dataSet, entry, project } from '../model/testing/builders';
import type { DataSet, RunningTimer } from '../model/types';
import { useViewHarness } from './testing/viewHarness';
import { TodayView } from './TodayView';

useViewHarness();

const now = new Date(2026, 5, 15, 14, 0).getTime();
const hour = 3_600_000;

function show(db: DataSet, running: RunningTimer | null = null, overrides: { onStart?: () => void; onStop?: () => void; go?: () => void } = {}) {
  const onStart = overrides.onStart ?? vi.fn();
  const onStop = overrides.onStop ?? vi.fn();
  const go = overrides.go ?? vi.fn();
  render(
    <TodayView db={db} running={running} now={now} onStart={onStart} onStop={onStop} weekMs={0} go={go} persona={personaBySlug(db.settings.persona)} />,
  );
  return { onStart, onStop, go };
}

describe('TodayView', () => {
  it('shows an empty data set as zero with the ways in', () => {
    const { go } = show(dataSet());
    expect(screen.getByText('₹0')).toBeTruthy();
    expect(screen.getByText('unbilled, all time · 0:00 billable')).toBeTruthy();
    expect(screen.getByText('Nothing yet. Hit start up top.')).toBeTruthy();
    expect(screen.queryByText('Daily goal')).toBeNull();
    expect(screen.queryByText('Budgets — live')).toBeNull();
    fireEvent.click(screen.getByText('Add your first client →'));
    fireEvent.click(screen.getByText('Drag a Harvest CSV'));
    expect(go).toHaveBeenNthCalledWith(1, 'clients');
    expect(go).toHaveBeenNthCalledWith(2, 'import');
  });

  it('rounds a single currency to whole units', () => {
    const one = dataSet({
      clients: [client({ id: 'c1', currency: '$' })],
      projects: [project({ id: 'p1', rate: 33.3 })],
      entries: [entry({ id: 'e1', minutes: 90 })],
    });
    show(one);
    expect(screen.getByText('$50')).toBeTruthy();
  });

  it('shows mixed currencies as a count', () => {
    const db = dataSet({
      clients: [client({ id: 'c1', currency: '$' }), client({ id: 'c2', currency: '€' })],
      projects: [project({ id: 'p1', rate: 10 }), project({ id: 'p2', clientId: 'c2', rate: 10 })],
      entries: [entry({ id: 'e1' }), entry({ id: 'e2', projectId: 'p2' })],
    });
    show(db);
    expect(screen.getByText('2 currencies')).toBeTruthy();
    expect(screen.getByText('unbilled, all time (mixed) · 0:00 billable')).toBeTruthy();
  });

  it('lists today’s entries with amounts and the goal line', () => {
    const db = dataSet({
      settings: { ...dataSet().settings, dailyGoalHours: 6, currency: '€' },
      clients: [client({ id: 'c1' })],
      projects: [project({ id: 'p1', name: 'Site', rate: 100 })],
      entries: [
        entry({ id: 'a', note: 'Morning', startedAt: now - 4 * hour, minutes: 180 }),
        entry({ id: 'b', note: 'Free', startedAt: now - hour, minutes: 60, billable: false }),
        entry({ id: 'y', note: 'Yesterday', startedAt: new Date(2026, 5, 14, 23, 30).getTime(), minutes: 60 }),
      ],
    });
    show(db);
    expect(screen.getByText('Morning').closest('tr')!.textContent).toBe('SiteMorning3:00€300');
    expect(screen.getByText('Free').closest('tr')!.textContent).toContain('—');
    expect(screen.queryByText('Yesterday')).toBeNull();
    expect(screen.getByText(/4\.0 \/ 6h/)).toBeTruthy();
    expect(screen.getByTestId('goal-fill').style.width).toBe('67%');
  });

  it('starts the timer from the start row with the chosen project, task and note', () => {
    const db = dataSet({
      clients: [client({ id: 'c1' })],
      projects: [project({ id: 'p1', name: 'One' }), project({ id: 'p2', name: 'Two' }), project({ id: 'gone', name: 'Old', archived: true })],
      tasks: [
        { id: 't1', projectId: 'p1', name: 'Design', archived: false },
        { id: 't2', projectId: 'p1', name: 'Stale', archived: true },
      ],
      entries: [entry({ id: 'e1', projectId: 'p2', note: 'Two note', startedAt: now - 40 * 86_400_000 })],
    });
    const { onStart } = show(db);
    const task = screen.getByLabelText('Task') as HTMLSelectElement;
    expect([...task.options].map((o) => o.text)).toEqual(['no task', 'Design']);
    fireEvent.change(task, { target: { value: 't1' } });
    fireEvent.change(screen.getByLabelText('Project'), { target: { value: 'p2' } });
    expect(task.value).toBe('');
    expect(task.disabled).toBe(true);
    expect(document.getElementById('notes-p2')!.querySelectorAll('option')).toHaveLength(1);
    fireEvent.change(screen.getByLabelText('Project'), { target: { value: 'p1' } });
    fireEvent.change(task, { target: { value: 't1' } });
    fireEvent.change(screen.getByLabelText('Note'), { target: { value: 'Sketches' } });
    fireEvent.keyDown(screen.getByLabelText('Note'), { key: 'Enter' });
    expect(onStart).toHaveBeenCalledWith('p1', 't1', 'Sketches');
    expect([...(screen.getByLabelText('Project') as HTMLSelectElement).options].map((o) => o.text)).toEqual(['One', 'Two']);
  });

  it('offers no project to start when every project is archived', () => {
    show(dataSet({ projects: [project({ id: 'p1', archived: true })] }));
    expect((screen.getByText('▶ Start timer') as HTMLButtonElement).disabled).toBe(true);
  });

  it('shows the stop button and the running row while a timer runs, without recent chips', () => {
    const db = dataSet({
      clients: [client({ id: 'c1' })],
      projects: [project({ id: 'p1', name: 'Site', budgetHours: 10 })],
      tasks: [{ id: 't1', projectId: 'p1', name: 'Design', archived: false }],
      entries: [entry({ id: 'e1', note: 'Before', startedAt: now - 5 * 86_400_000, minutes: 540 })],
    });
    const { onStop } = show(db, { projectId: 'p1', taskId: 't1', note: '', startedAt: now - 1.5 * hour });
    fireEvent.click(screen.getByText('■ Stop — Site · Design'));
    expect(onStop).toHaveBeenCalled();
    expect(screen.getByText('Site — running').closest('tr')!.textContent).toContain('1:30:00');
    expect(screen.queryByText('RECENT:')).toBeNull();
    // 9 hours logged plus 1.5 running of a 10-hour budget.
    expect(screen.getByText('10.5/10h · 105%')).toBeTruthy();
    expect(screen.getByText('OVER')).toBeTruthy();
  });

  it('rounds the budget and goal figures half up on their decimal value', () => {
    const db = dataSet({
      settings: { ...dataSet().settings, dailyGoalHours: 10 },
      clients: [client({ id: 'c1' })],
      projects: [project({ id: 'p1', name: 'Site', budgetHours: 10 })],
      // 1 h 27 min = 1.45 h: 14.5 % of the budget.
      entries: [entry({ id: 'e1', note: 'Work', startedAt: now - 2 * hour, minutes: 87 })],
    });
    show(db);
    expect(screen.getByText('1.5/10h · 15%')).toBeTruthy();
    expect(screen.getByText(/1\.5 \/ 10h/)).toBeTruthy();
    expect(screen.getByTestId('goal-fill').style.width).toBe('15%');
  });

  it('restarts recent work from its chip and caps the budgets card at five rows', () => {
    const projects = Array.from({ length: 7 }, (_, i) => project({ id: `p${i}`, name: `P${i}`, budgetHours: 10 }));
    const db = dataSet({
      clients: [client({ id: 'c1' })],
      projects,
      entries: [entry({ id: 'e1', projectId: 'p1', note: 'A long note that goes on and on', startedAt: now - hour })],
    });
    const { onStart } = show(db);
    expect(screen.getByText('…and 2 more in Reports')).toBeTruthy();
    const chip = screen.getByText(/^P1 — /);
    expect(chip.textContent).toBe('P1 — A long note that goes on a');
    fireEvent.click(chip);
    expect(onStart).toHaveBeenCalledWith('p1', null, 'A long note that goes on and on');
  });
});
