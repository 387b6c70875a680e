import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getDataSet, mutateDataSet, replaceTimeline } from '../model/store';
import { client, dataSet, entry, project } from '../model/testing/builders';
import { installFakeBridge, savedText, type FakeBridge } from '../model/testing/fakeBridge';
import { showToast } from '../model/toast';
import type { DataSet } from '../model/types';
import { AppRoot } from './AppRoot';
import { deleteWithUndo } from './undo';

// The store is module-level: every test seeds it afresh through the start-up load.
const start = new Date(2026, 5, 10, 10, 0, 0).getTime();

function seeded(extra: Partial<DataSet> = {}): DataSet {
  return dataSet({
    clients: [client({ id: 'c1', name: 'Acme' })],
    projects: [project({ id: 'p1', name: 'Site' })],
    entries: [entry({ id: 'e1', startedAt: start - 86_400_000 }), entry({ id: 'e2', startedAt: start - 2 * 86_400_000 })],
    ...extra,
    settings: { ...dataSet().settings, onboarded: true, ...(extra.settings ?? {}) },
  });
}

let fake: FakeBridge | null = null;

async function mount(db: DataSet | null, native = false): Promise<void> {
  if (native) {
    fake = installFakeBridge({
      load_db: () => JSON.stringify(db ?? {}),
      save_db: () => null,
      update_tray: () => null,
      take_restore_note: () => null,
      backup_info: () => JSON.stringify({ emailEnabled: false, budgetNotified: null }),
      save_meta: () => null,
    });
  } else if (db) {
    localStorage.setItem('brevlin-db-v1', JSON.stringify(db));
  }
  render(<AppRoot />);
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
  });
}

async function tick(ms: number): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

beforeEach(() => {
  vi.useFakeTimers({ now: start });
  localStorage.clear();
  window.location.hash = '';
  // The command-line poll has no capture server here.
  vi.stubGlobal('fetch', vi.fn(() => Promise.reject(new Error('offline'))));
});

afterEach(() => {
  cleanup();
  fake?.uninstall();
  fake = null;
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('toasts', () => {
  it('clears each toast after 3.5 s without cutting short a later one', async () => {
    await mount(seeded());
    act(() => showToast('first'));
    await tick(2_000);
    act(() => showToast('second'));
    await tick(1_600); // the first toast's time is up
    expect(screen.getByRole('status', { name: '' }).textContent).toContain('second');
    await tick(2_000);
    expect(document.querySelector('.toast')).toBeNull();
  });
});

describe('undo', () => {
  const removeFirstEntry = (db: DataSet) => {
    db.entries = db.entries.filter((e) => e.id !== 'e1');
  };

  it('restores the deleted entry from the toast and logs both steps', async () => {
    await mount(seeded());
    act(() => deleteWithUndo(removeFirstEntry, 'Delete entry'));
    expect(getDataSet().entries.map((e) => e.id)).toEqual(['e2']);
    expect(getDataSet().activity.at(-1)?.detail).toBe('Delete entry');
    fireEvent.click(screen.getByRole('button', { name: 'Undo' }));
    expect(getDataSet().entries.map((e) => e.id)).toEqual(['e1', 'e2']);
    expect(getDataSet().activity.map((a) => a.detail)).toEqual(['Undid: Delete entry']);
    expect(document.querySelector('.toast')?.textContent).toBe('Restored.');
  });

  it('restores with Ctrl+Z, once', async () => {
    await mount(seeded());
    act(() => deleteWithUndo(removeFirstEntry, 'Deleted entry'));
    fireEvent.keyDown(window, { key: 'z', ctrlKey: true });
    expect(getDataSet().entries).toHaveLength(2);
    act(() => mutateDataSet(removeFirstEntry));
    fireEvent.keyDown(window, { key: 'z', ctrlKey: true });
    expect(getDataSet().entries).toHaveLength(1);
  });

  it('never overwrites work done after the deletion', async () => {
    await mount(seeded());
    act(() => deleteWithUndo(removeFirstEntry, 'Delete entry'));
    act(() =>
      mutateDataSet((db) => {
        db.clients.push(client({ id: 'c2', name: 'Later' }));
      }),
    );
    expect(screen.queryByRole('button', { name: 'Undo' })).toBeNull();
    fireEvent.keyDown(window, { key: 'z', ctrlKey: true });
    expect(getDataSet().clients.map((c) => c.name)).toEqual(['Acme', 'Later']);
    expect(getDataSet().entries.map((e) => e.id)).toEqual(['e2']);
  });

  it('keeps the undo while only the sampled timeline moves, and restores around the new timeline', async () => {
    await mount(seeded());
    act(() => deleteWithUndo(removeFirstEntry, 'Delete entry'));
    const block = { id: 't1', app: 'Editor', title: 'notes.md', startedAt: start, endedAt: start + 60_000 };
    act(() => replaceTimeline([block]));
    fireEvent.click(screen.getByRole('button', { name: 'Undo' }));
    expect(getDataSet().entries.map((e) => e.id)).toEqual(['e1', 'e2']);
    expect(getDataSet().timeline).toEqual([block]);
  });

  it('undoes the second of two deletions to the set between them', async () => {
    await mount(seeded());
    act(() => deleteWithUndo(removeFirstEntry, 'one'));
    act(() =>
      deleteWithUndo((db) => {
        db.entries = [];
      }, 'two'),
    );
    fireEvent.keyDown(window, { key: 'z', ctrlKey: true });
    expect(getDataSet().entries.map((e) => e.id)).toEqual(['e2']);
  });
});

describe('timer and idle', () => {
  it('a timer started from the tray after a quiet spell does not raise the idle prompt', async () => {
    await mount(seeded(), true);
    await tick(15 * 60_000); // nobody touched the window
    act(() => fake!.emit('tray-toggle', null));
    await tick(3_000);
    expect(document.querySelector('footer.punchstrip.live')).not.toBeNull();
    expect(document.querySelector('.idlebar')).toBeNull();
    expect(fake!.callsOf('update_tray').at(-1)).toEqual({ running: true, label: 'Site' });
    // Idle detection still works from the start onwards.
    await tick(10 * 60_000 + 2_000);
    expect(document.querySelector('.idlebar')?.textContent).toContain('Idle 10 min detected —');
  });

  it('tosses a stop at 30 s and logs one at 31 s, saving at once', async () => {
    await mount(seeded(), true);
    act(() => fake!.emit('tray-toggle', null));
    expect(getDataSet().settings.runningTimer).toEqual({ projectId: 'p1', taskId: null, note: '', startedAt: start });
    await tick(30_000);
    fireEvent.click(screen.getByRole('button', { name: '■ Stop' }));
    expect(getDataSet().entries).toHaveLength(2);
    expect(getDataSet().settings.runningTimer ?? null).toBeNull();
    expect(document.querySelector('.toast')?.textContent).toBe('Under 30s, tossed. Try a bit longer.');

    act(() => fake!.emit('tray-toggle', null));
    await tick(31_000);
    act(() => fake!.emit('tray-toggle', null));
    const logged = getDataSet().entries.at(-1)!;
    expect(logged).toMatchObject({ projectId: 'p1', startedAt: start + 30_000, endedAt: start + 61_000, billable: true, note: '' });
    expect(document.querySelector('.toast')?.textContent).toBe('Logged 0:01 to Site.');
    await tick(0);
    const saved = JSON.parse(savedText(fake!.callsOf('save_db').at(-1)!)) as DataSet;
    expect(saved.entries.map((e) => e.id)).toContain(logged.id);
    expect(document.title).toBe('Today — brevlin — timesheet.db');
  });

  it('keeps the title and footer strip on the running timer', async () => {
    await mount(seeded({ settings: { ...dataSet().settings, runningTimer: { projectId: 'p1', taskId: null, note: '', startedAt: start - 312_000 } } }));
    await tick(1_000);
    expect(document.title).toBe('● 0:05:13 — Site — Today — brevlin — timesheet.db');
    expect(document.querySelector('footer.punchstrip')?.getAttribute('aria-label')).toBe('Timer running Site');
    expect(document.querySelector('.pt')?.textContent).toBe('0:05:13');
  });
});

describe('file drop', () => {
  function drop(name: string): Event {
    const event = new Event('drop', { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'dataTransfer', {
      value: { types: ['Files'], files: [new File(['x'], name)] },
    });
    window.dispatchEvent(event);
    return event;
  }

  it('keeps a dropped file that is not a CSV from replacing the page, and changes nothing', async () => {
    await mount(seeded());
    const before = getDataSet();
    const event = drop('scan.pdf');
    expect(event.defaultPrevented).toBe(true);
    await tick(10);
    expect(getDataSet()).toBe(before);
    expect(document.querySelector('[aria-current="page"]')?.getAttribute('aria-label')).toBe('Today Ctrl+1');
  });
});

describe('screens', () => {
  it('keeps the onboarding through a step that adds a client, until it is skipped', async () => {
    await mount(dataSet());
    expect(document.querySelector('.ob-wrap')).not.toBeNull();
    act(() =>
      mutateDataSet((db) => {
        db.clients.push(client({ id: 'c9' }));
      }),
    );
    expect(document.querySelector('.ob-wrap')).not.toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Skip setup' }));
    expect(document.querySelector('.ob-wrap')).toBeNull();
    expect(getDataSet().settings.onboarded).toBe(true);
    expect(document.querySelector('.toast')?.textContent).toBe('Skipped. You can set this up in Settings.');
  });
});
