import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cancelPendingSave, mutateDataSet } from '../../model/store';
import { installFakeBridge, type FakeBridge, type FakeHandlers } from '../../model/testing/fakeBridge';
import { dataSet, entry, project } from '../../model/testing/builders';
import { useDataSet } from '../../model/useDataSet';
import type { DataSet, TimelineBlock } from '../../model/types';
import { timelineReply } from '../testing/timelineReply';
import { useViewHarness } from '../testing/viewHarness';
import { TimelineView } from './TimelineView';
import { timelineSignature } from './timelineDay';

const harness = useViewHarness();
const local = (y: number, m: number, d: number, h = 0, min = 0) => new Date(y, m - 1, d, h, min).getTime();
const now = local(2026, 6, 10, 18);
const block = (id: string, startedAt: number, minutes: number, title = id): TimelineBlock => ({ id, app: 'Editor', title, startedAt, endedAt: startedAt + minutes * 60_000 });

let fake: FakeBridge | null = null;
function bridge(handlers: FakeHandlers): FakeBridge {
  fake = installFakeBridge(handlers);
  return fake;
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date', 'setInterval', 'clearInterval', 'setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame'] });
  vi.setSystemTime(now);
});
afterEach(() => {
  // A delayed save armed on the fake clock would otherwise stay armed into the next test.
  cancelPendingSave();
  vi.useRealTimers();
  fake?.uninstall();
  fake = null;
});

function Live() {
  const [db] = useDataSet();
  return <TimelineView db={db} mutate={mutateDataSet} />;
}

function show(db: DataSet) {
  harness.seed(db);
  render(<Live />);
}

const on = (extra: Partial<DataSet> = {}) =>
  dataSet({
    projects: [project({ id: 'p0', name: 'Old', archived: true }), project({ id: 'p1', name: 'Site' })],
    settings: { ...dataSet().settings, timelineEnabled: true },
    ...extra,
  });

describe('TimelineView with capture off', () => {
  it('explains the capture and switches it on', () => {
    show(dataSet({ settings: { ...dataSet().settings, timelineIntervalSec: 30 } }));
    expect(screen.getByText(/record app and window titles locally every 30s\./)).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Check now' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByText('Open Accessibility settings'));
    expect(harness.toasts).toEqual([]);
    fireEvent.click(screen.getByRole('button', { name: 'Enable timeline' }));
    expect(harness.current().settings.timelineEnabled).toBe(true);
    expect(screen.getByText('No blocks today. Leave it on and work — titles appear here every ~15s.')).toBeTruthy();
  });

  it('reports what the permission buttons get from the native side', async () => {
    bridge({
      open_screen_settings: () => Promise.reject(`xdg-open failed: ${'x'.repeat(100)}`),
      open_accessibility_settings: () => null,
      timeline_permission_status: () => 'titles: ok (Editor)',
    });
    show(dataSet());
    fireEvent.click(screen.getByText('Open Screen Recording settings'));
    fireEvent.click(screen.getByText('Open Accessibility settings'));
    fireEvent.click(screen.getByRole('button', { name: 'Check now' }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(harness.toasts.sort()).toEqual([`Could not open Settings: xdg-open failed: ${'x'.repeat(63)}`, 'titles: ok (Editor)']);
  });
});

describe('TimelineView with capture on', () => {
  const timeline = [
    block('b2', local(2026, 6, 10, 14), 30, 'Mail'),
    block('b1', local(2026, 6, 10, 9), 30, 'Spec'),
    block('short', local(2026, 6, 10, 15), 1, 'Blip'),
    block('y', local(2026, 6, 9, 11), 60, 'Yesterday'),
  ];

  // A frame comes every 16 ms of the fake clock; a few of them see the first one on the screen.
  const firstFrameShown = () => act(() => vi.advanceTimersByTimeAsync(100));

  it('lists the day’s blocks and logs the ticked ones as one entry', async () => {
    show(on({ timeline }));
    await firstFrameShown();
    expect(screen.getByText('Private, on-device — 1.0h captured today · 3 blocks')).toBeTruthy();
    expect(screen.getAllByRole('checkbox', { name: /^Select/ }).map((c) => c.getAttribute('aria-label'))).toEqual(['Select Spec', 'Select Mail', 'Select Blip']);
    expect(screen.getByText('<1m')).toBeTruthy();
    fireEvent.click(screen.getByLabelText('Select Spec'));
    fireEvent.click(screen.getByLabelText('Select Mail'));
    expect(screen.getByText('2 selected · 1.0h')).toBeTruthy();
    expect((screen.getByText('Log as entry') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Project'), { target: { value: 'p1' } });
    fireEvent.click(screen.getByText('Log as entry'));
    expect(harness.toasts).toEqual(['Logged 1.0h from 2 blocks to Site.']);
    const [made] = harness.current().entries;
    expect(made).toMatchObject({ projectId: 'p1', startedAt: local(2026, 6, 10, 9), endedAt: local(2026, 6, 10, 10), note: 'Spec · Mail', tags: ['timeline'] });
    expect(screen.getByText('0 selected · 0.0h')).toBeTruthy();
    expect((screen.getByLabelText('Project') as HTMLSelectElement).value).toBe('p1');
  });

  it('keeps the ticks of another day but logs only the chosen day’s', async () => {
    show(on({ timeline }));
    await firstFrameShown();
    fireEvent.click(screen.getByLabelText('Select Spec'));
    fireEvent.change(screen.getByLabelText('Project'), { target: { value: 'p1' } });
    fireEvent.change(screen.getByLabelText('Day'), { target: { value: '2026-06-09' } });
    expect(screen.getByText('1 selected · 0.0h')).toBeTruthy();
    fireEvent.click(screen.getByText('Log as entry'));
    expect(harness.toasts).toEqual(['Select at least one block.']);
    fireEvent.click(screen.getByText('Today'));
    expect((screen.getByLabelText('Select Spec') as HTMLInputElement).checked).toBe(true);
  });

  it('draws the picker’s projects once its first frame is on the screen', async () => {
    const projects = Array.from({ length: 40 }, (_, i) => project({ id: `p${i}`, name: `Project ${i}`, archived: i === 0 }));
    show(on({ timeline, projects }));
    const options = () => [...(screen.getByLabelText('Project') as HTMLSelectElement).options].map((option) => option.value);
    expect(options()).toEqual(['']);
    await firstFrameShown();
    expect(options()).toEqual(['', ...projects.slice(1).map((p) => p.id)]);
  });

  it('refreshes every 5 seconds, taking the timeline only when it moved', async () => {
    const stored = on({ timeline, entries: [entry({ id: 'e1' })] });
    let blocks = timeline;
    const calls = bridge({ load_timeline: ({ signature }) => timelineReply(blocks, signature), save_db: () => null });
    show(stored);
    const shown = harness.current();
    // The timeline has not moved: nothing is replaced.
    await act(() => vi.advanceTimersByTimeAsync(5_000));
    expect(calls.callsOf('load_timeline')).toEqual([{ signature: timelineSignature(timeline) }]);
    expect(harness.current()).toBe(shown);
    // A longer last block moves it; the rest of the set stays as it was.
    blocks = [...timeline.slice(0, 2), { ...timeline[2]!, endedAt: timeline[2]!.endedAt + 120_000 }, timeline[3]!];
    await act(() => vi.advanceTimersByTimeAsync(5_000));
    expect(screen.getByText('0.1h')).toBeTruthy();
    expect(harness.current().timeline).toEqual(blocks);
    expect(harness.current().entries).toBe(shown.entries);
    expect(harness.current().settings).toBe(shown.settings);
    // A change waiting for its save holds back the tick that comes before the save.
    await act(() => vi.advanceTimersByTimeAsync(4_900));
    act(() => {
      mutateDataSet((db) => {
        db.entries.push(entry({ id: 'typed' }));
      });
    });
    await act(() => vi.advanceTimersByTimeAsync(200));
    expect(calls.callsOf('load_timeline')).toHaveLength(2);
  });
});
