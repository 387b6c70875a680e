import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { mutateDataSet } from '../../model/store';
import { useDataSet } from '../../model/useDataSet';
import { dataSet, entry, project } from '../../model/testing/builders';
import type { DataSet } from '../../model/types';
import { useViewHarness } from '../testing/viewHarness';
import { TimesheetView } from './TimesheetView';

const harness = useViewHarness();
const local = (y: number, m: number, d: number, h = 0, min = 0) => new Date(y, m - 1, d, h, min).getTime();
// Wednesday 10 June 2026, 15:00.
const now = local(2026, 6, 10, 15);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(now);
});
afterEach(() => vi.useRealTimers());

function Live({ go }: { go: (view: string) => void }) {
  const [db] = useDataSet();
  return <TimesheetView db={db} mutate={mutateDataSet} go={go} />;
}

function show(db: DataSet) {
  harness.seed(db);
  const go = vi.fn();
  render(<Live go={go} />);
  return go;
}

const seeded = (extra: Partial<DataSet> = {}, settings: Partial<DataSet['settings']> = {}) =>
  dataSet({
    projects: [project({ id: 'p0', name: 'Old', archived: true }), project({ id: 'p1', name: 'Site' })],
    settings: { ...dataSet().settings, ...settings },
    ...extra,
  });

const cell = (label: RegExp) => screen.getByRole('button', { name: label });
const dayLabel = (y: number, m: number, d: number) => new Date(y, m - 1, d).toLocaleDateString();

describe('TimesheetView', () => {
  it('logs hours in an empty cell at 09:00 of its day and shows them', () => {
    show(seeded({ entries: [entry({ id: 'e1', startedAt: local(2026, 6, 9, 10), minutes: 60 })] }));
    expect(screen.getByText('Site')).toBeTruthy();
    fireEvent.click(cell(new RegExp(`^${dayLabel(2026, 6, 11)} empty`)));
    fireEvent.change(screen.getByPlaceholderText('Hours'), { target: { value: '1.5' } });
    fireEvent.keyDown(screen.getByPlaceholderText('Note (optional)'), { key: 'Enter' });
    expect(harness.toasts).toEqual([`Logged 1.5h on ${dayLabel(2026, 6, 11)}.`]);
    const made = harness.current().entries[1]!;
    expect([made.startedAt, made.endedAt, made.taskId, made.projectId]).toEqual([local(2026, 6, 11, 9), local(2026, 6, 11, 10, 30), null, 'p1']);
    expect(cell(new RegExp(`^${dayLabel(2026, 6, 11)} 1.5 hours`)).className).toBe('num mono cell filled');
    expect(screen.getByText('Week total: 2.5h')).toBeTruthy();
    expect(screen.queryByPlaceholderText('Hours')).toBeNull();
  });

  it('sends a cell with time, even time that rounds to nothing, to the entries view', () => {
    const go = show(seeded({ entries: [entry({ id: 'e1', startedAt: local(2026, 6, 9, 10), minutes: 5 })] }));
    const tuesday = cell(new RegExp(`^${dayLabel(2026, 6, 9)} empty`));
    expect(tuesday.textContent).toBe('·');
    fireEvent.keyDown(tuesday, { key: ' ' });
    expect(harness.toasts).toEqual(['That cell already has time. Edit or delete its entries in Time Entries.']);
    expect(go).toHaveBeenCalledWith('entries');
  });

  it('refuses what a manual entry refuses and keeps what was typed', () => {
    show(seeded({ entries: [entry({ id: 'e1', startedAt: local(2026, 6, 9, 10) })] }, { requireNote: true }));
    fireEvent.click(cell(new RegExp(`^${dayLabel(2026, 6, 12)} empty`)));
    fireEvent.change(screen.getByPlaceholderText('Hours'), { target: { value: '2' } });
    fireEvent.click(screen.getByText('Log'));
    expect(harness.toasts).toEqual(['You want a note for each entry. Add one.']);
    fireEvent.change(screen.getByPlaceholderText('Hours'), { target: { value: '0' } });
    fireEvent.change(screen.getByPlaceholderText('Note (optional)'), { target: { value: 'Review' } });
    fireEvent.click(screen.getByText('Log'));
    expect(harness.toasts[1]).toBe('Pick a project, add hours more than 0.');
    expect(harness.current().entries).toHaveLength(1);
    expect((screen.getByPlaceholderText('Note (optional)') as HTMLInputElement).value).toBe('Review');
  });

  it('offers logging on an empty week and walks back and forth between weeks', () => {
    show(seeded({ entries: [entry({ id: 'e1', startedAt: local(2026, 6, 2, 10) })] }));
    expect(screen.getByText('No time this week. Quiet one.')).toBeTruthy();
    expect((screen.getByText('Next ▶') as HTMLButtonElement).disabled).toBe(true);
    expect(screen.queryByText('Today')).toBeNull();
    fireEvent.click(screen.getByText('◀ Prev'));
    expect(screen.getByText('Site')).toBeTruthy();
    fireEvent.click(screen.getByText('Today'));
    fireEvent.click(screen.getByText('＋ Log hours'));
    expect(screen.getByText(new Date(now).toDateString())).toBeTruthy();
    expect((screen.getByLabelText('Project') as HTMLSelectElement).value).toBe('p1');
  });

  it('imports an .ics file once and logs a meeting from the calendar panel', async () => {
    show(seeded());
    const ics = [
      'BEGIN:VCALENDAR',
      'BEGIN:VEVENT',
      'UID:m1',
      'SUMMARY:Kickoff',
      `DTSTART:20260611T140000`,
      `DTEND:20260611T141000`,
      'END:VEVENT',
      'END:VCALENDAR',
    ].join('\r\n');
    const input = document.querySelector('input[type=file]') as HTMLInputElement;
    for (let round = 0; round < 2; round++) {
      await act(async () => {
        // jsdom's File has no arrayBuffer(); the browser's has.
        const file = Object.assign(new File([ics], 'cal.ics', { type: 'text/calendar' }), {
          arrayBuffer: async () => new TextEncoder().encode(ics).buffer,
        });
        fireEvent.change(input, { target: { files: [file] } });
        await vi.waitFor(() => expect(harness.toasts).toHaveLength(round + 1));
      });
    }
    expect(harness.toasts).toEqual(['Imported 1 calendar events.', 'Imported 1 calendar events.']);
    expect(harness.current().events).toEqual([{ id: 'm1', title: 'Kickoff', start: local(2026, 6, 11, 14), end: local(2026, 6, 11, 14, 10) }]);
    const panel = screen.getByText('Calendar events this week (1)').parentElement!;
    expect(within(panel).getByText('0.2h')).toBeTruthy();
    fireEvent.click(within(panel).getByText('→ log'));
    expect((screen.getByPlaceholderText('Hours') as HTMLInputElement).value).toBe('0.25');
    expect((screen.getByPlaceholderText('Note (optional)') as HTMLInputElement).value).toBe('Calendar: Kickoff');
    fireEvent.click(screen.getByText('Log'));
    const made = harness.current().entries[0]!;
    expect([made.startedAt, made.endedAt, made.note]).toEqual([local(2026, 6, 11, 9), local(2026, 6, 11, 9, 15), 'Calendar: Kickoff']);
  });

  it('logs an event whose title has line breaks with a blank where each line broke', () => {
    const title = 'Lunch, with Bob\nNotes after\r\n\n  and more';
    show(seeded({ events: [{ id: 'm1', title, start: local(2026, 6, 11, 12), end: local(2026, 6, 11, 13) }] }));
    fireEvent.click(screen.getByLabelText('calendar'));
    fireEvent.click(screen.getByText('→ log'));
    expect((screen.getByPlaceholderText('Note (optional)') as HTMLInputElement).value).toBe('Calendar: Lunch, with Bob Notes after and more');
    fireEvent.click(screen.getByText('Log'));
    expect(harness.current().entries[0]!.note).toBe('Calendar: Lunch, with Bob Notes after and more');
  });

  it('asks for a project before logging an event', () => {
    show(dataSet({ events: [{ id: 'm1', title: 'Kickoff', start: local(2026, 6, 11, 14), end: local(2026, 6, 11, 15) }] }));
    fireEvent.click(screen.getByLabelText('calendar'));
    fireEvent.click(screen.getByText('→ log'));
    expect(harness.toasts).toEqual(['Add a project first, then log.']);
  });
});
