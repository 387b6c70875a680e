import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getDataSet, loadDataSet, mutateDataSet, replaceTimeline } from '../model/store';
import { client, dataSet, entry, project } from '../model/testing/builders';
import { installFakeBridge, savedText, type FakeBridge, type FakeHandlers } from '../model/testing/fakeBridge';
import type { DataSet } from '../model/types';
import { AppRoot } from './AppRoot';
import { splashAfterMs, waitForStartupLoad } from './startupLoad';

const start = new Date(2026, 5, 10, 10, 0, 0).getTime();
const hour = 3_600_000;

function seeded(extra: Partial<DataSet> = {}): DataSet {
  return dataSet({
    clients: [client({ id: 'c1', name: 'Acme' })],
    projects: [project({ id: 'p1', name: 'Site' }), project({ id: 'p2', name: 'ACME' })],
    entries: [entry({ id: 'e1', startedAt: start - 86_400_000 })],
    ...extra,
    settings: { ...dataSet().settings, onboarded: true, ...(extra.settings ?? {}) },
  });
}

let fake: FakeBridge | null = null;
const toasts: string[] = [];
const onToast = (e: Event) => {
  const detail = (e as CustomEvent).detail as string | { msg: string };
  toasts.push(typeof detail === 'string' ? detail : detail.msg);
};

async function mount(db: DataSet, handlers: FakeHandlers = {}): Promise<FakeBridge> {
  let stored = JSON.stringify(db);
  fake = installFakeBridge({
    load_db: () => stored,
    save_db: (args) => {
      stored = savedText(args);
      return null;
    },
    update_tray: () => null,
    take_restore_note: () => null,
    backup_info: () => JSON.stringify({ emailEnabled: false, budgetNotified: null }),
    save_meta: () => null,
    ...handlers,
  });
  render(<AppRoot />);
  await tick(0);
  return fake;
}

async function tick(ms: number): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

function currentNav(): string | null | undefined {
  return document.querySelector('[aria-current="page"]')?.getAttribute('aria-label');
}

beforeEach(() => {
  vi.useFakeTimers({ now: start });
  localStorage.clear();
  window.location.hash = '';
  toasts.length = 0;
  window.addEventListener('brevlin-toast', onToast);
});

afterEach(() => {
  cleanup();
  window.removeEventListener('brevlin-toast', onToast);
  fake?.uninstall();
  fake = null;
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function pollReplies(...pending: unknown[]) {
  const queue = [...pending];
  const fetcher = vi.fn(async (url: string) => {
    expect(url).toBe('http://127.0.0.1:45123/cli/poll');
    return new Response(JSON.stringify({ pending: queue.shift() ?? null }), { status: 200 });
  });
  vi.stubGlobal('fetch', fetcher);
  return fetcher;
}

describe('native events', () => {
  it('routes menu choices, opens the help sheet and ignores unknown ids', async () => {
    pollReplies();
    const bridge = await mount(seeded());
    act(() => bridge.emit('menu-event', 'go_invoices_m'));
    expect(currentNav()).toBe('Invoices Ctrl+4');
    act(() => bridge.emit('menu-event', 'tray_status'));
    expect(currentNav()).toBe('Invoices Ctrl+4');
    act(() => bridge.emit('menu-event', 'open_help'));
    expect(screen.getByText('brevlin Help')).toBeTruthy();
    expect(window.location.hash).toBe('');
  });

  it('explains a tray toggle with only archived projects', async () => {
    pollReplies();
    const bridge = await mount(seeded({ projects: [project({ id: 'p1', archived: true })] }));
    act(() => bridge.emit('tray-toggle', null));
    expect(toasts).toContain('Add a client and project first. Then the tray can start a timer.');
    expect(document.querySelector('footer.live')).toBeNull();
  });
});

describe('command-line poll', () => {
  it('starts the named project, refuses a second start and stops', async () => {
    const fetcher = pollReplies(
      { cmd: 'start', projectName: 'acme' },
      { cmd: 'start', projectName: 'site' },
      { cmd: 'stop' },
      { cmd: 'stop' },
    );
    await mount(seeded());
    await tick(2_000);
    expect(getDataSet().settings.runningTimer).toMatchObject({ projectId: 'p2', note: 'via CLI: acme' });
    expect(toasts).toContain('Started ACME (from CLI)');
    await tick(2_000);
    expect(toasts).toContain('Already running. Stop first, then start.');
    expect(getDataSet().settings.runningTimer).toMatchObject({ projectId: 'p2' });
    await tick(2_000);
    expect(toasts).toContain('Under 30s, tossed. Try a bit longer.');
    await tick(2_000);
    expect(toasts).toContain('No timer to stop');
    expect(fetcher.mock.calls.length).toBeGreaterThanOrEqual(4);
  });

  it('survives a capture server that is down or answers garbage', async () => {
    vi.stubGlobal(
      'fetch',
      vi
        .fn()
        .mockRejectedValueOnce(new TypeError('connection refused'))
        .mockResolvedValueOnce(new Response('not json', { status: 200 }))
        .mockResolvedValueOnce(new Response('{}', { status: 500 }))
        .mockResolvedValue(new Response(JSON.stringify({ pending: { cmd: 'start', projectName: 'Site' } }))),
    );
    await mount(seeded());
    await tick(8_000);
    expect(getDataSet().settings.runningTimer).toMatchObject({ projectId: 'p1', note: 'via CLI: Site' });
  });
});

describe('start-up', () => {
  // The start-up load as main begins it: before the root's first render, which waits for it.
  async function startUp(loadDb: FakeHandlers['load_db']) {
    fake = installFakeBridge({
      load_db: loadDb,
      take_restore_note: () => null,
      update_tray: () => null,
      backup_info: () => JSON.stringify({ emailEnabled: false, budgetNotified: null }),
    });
    const waiting = waitForStartupLoad(loadDataSet());
    await vi.advanceTimersByTimeAsync(splashAfterMs);
    return { bridge: fake, startupLoad: await waiting };
  }
  const screenShown = () =>
    ['.splash .card', '.splash', '.ob-wrap'].find((selector) => document.querySelector(selector) !== null) ?? null;

  it.each([
    ['that has landed draws the onboarding at once', () => '{}', '.ob-wrap'],
    ['that has failed draws the load error at once', () => Promise.reject('database is locked'), '.splash .card'],
  ])('a start-up load %s, without the splash', async (_name, loadDb, shown) => {
    const { bridge, startupLoad } = await startUp(loadDb);
    expect(startupLoad.settled).toBe(true);
    render(<AppRoot startupLoad={startupLoad} />);
    expect(screenShown()).toBe(shown);
    await tick(0);
    expect(screenShown()).toBe(shown);
    expect(bridge.callsOf('load_db')).toHaveLength(1);
  });

  it('draws the view the address names at once, without drawing Today first', async () => {
    window.location.hash = 'entries';
    const { startupLoad } = await startUp(() => JSON.stringify(seeded()));
    render(<AppRoot startupLoad={startupLoad} />);
    expect(currentNav()).toMatch(/^Time Entries/);
    expect(screen.queryByText(/unbilled, all time/)).toBeNull();
  });

  it('draws the splash while a slow start-up load is on its way and the onboarding once it lands', async () => {
    let land: (reply: string) => void = () => undefined;
    const { bridge, startupLoad } = await startUp(() => new Promise<string>((resolve) => (land = resolve)));
    expect(startupLoad.settled).toBe(false);
    render(<AppRoot startupLoad={startupLoad} />);
    expect(screenShown()).toBe('.splash');
    land('{}');
    await tick(0);
    expect(screenShown()).toBe('.ob-wrap');
    expect(bridge.callsOf('load_db')).toHaveLength(1);
  });

  it('logs the restore note and announces recurring invoices due today', async () => {
    pollReplies();
    await mount(
      seeded({
        recurring: [
          { id: 'r1', clientId: 'c1', description: 'Hosting', amount: 10, cadenceMonths: 1, nextRun: '2026-06-10', active: true },
          { id: 'r2', clientId: 'c1', description: 'Retainer', amount: 10, cadenceMonths: 1, nextRun: '2026-06-01', active: true },
          { id: 'r3', clientId: 'c1', description: 'Later', amount: 10, cadenceMonths: 1, nextRun: '2026-06-11', active: true },
        ],
      }),
      { take_restore_note: () => 'brevlin-backup-1780000000.db' },
    );
    await tick(0);
    expect(getDataSet().activity.map((a) => [a.kind, a.detail])).toEqual([['backup', 'Restored from backup 1780000000']]);
    expect(toasts).toContain('Due now: Hosting · Retainer — build the draft in Invoices.');
  });

  it('reloads on focus only when the entries differ', async () => {
    pollReplies();
    let reply = seeded();
    const bridge = await mount(seeded(), { load_db: () => JSON.stringify(reply) });
    const before = getDataSet();
    reply = seeded({ invoices: [] , clients: [client({ id: 'c1' }), client({ id: 'c2' })] });
    act(() => window.dispatchEvent(new Event('focus')));
    await tick(0);
    expect(getDataSet()).toBe(before);
    reply = seeded({ entries: [entry({ id: 'e1', startedAt: start - 86_400_000 }), entry({ id: 'cli1', startedAt: start - hour })] });
    act(() => window.dispatchEvent(new Event('focus')));
    await tick(0);
    expect(getDataSet().entries.map((e) => e.id)).toEqual(['e1', 'cli1']);
    expect(bridge.callsOf('load_db')).toHaveLength(3);
  });
});

describe('focus reload and unsaved changes', () => {
  const addEntry = () =>
    act(() =>
      mutateDataSet((db) => {
        db.entries.push(entry({ id: 'fresh', startedAt: start - hour }));
      }),
    );

  it('writes a change still waiting for its delayed save before reloading, so it is not lost', async () => {
    pollReplies();
    const bridge = await mount(seeded());
    addEntry();
    act(() => window.dispatchEvent(new Event('focus')));
    await tick(0);
    expect(getDataSet().entries.map((e) => e.id)).toEqual(['e1', 'fresh']);
    const order = bridge.calls.map((c) => c.name).filter((n) => n === 'save_db' || n === 'load_db');
    expect(order).toEqual(['load_db', 'save_db', 'load_db']);
    // Nothing changed since: the next focus only reloads.
    act(() => window.dispatchEvent(new Event('focus')));
    await tick(0);
    expect(bridge.callsOf('save_db')).toHaveLength(1);
  });

  it.each([
    ['leaves nothing to write after the timeline alone was swapped in', false, []],
    ['still writes a change waiting before the timeline was swapped in', true, ['save_db']],
  ])('%s', async (_label, changed, writes) => {
    pollReplies();
    const bridge = await mount(seeded());
    if (changed) addEntry();
    act(() => replaceTimeline(Object.freeze([{ id: 'tl1', app: 'Editor', title: 'spec.md', startedAt: start - hour, endedAt: start }])));
    act(() => window.dispatchEvent(new Event('focus')));
    await tick(0);
    const order = bridge.calls.map((c) => c.name).filter((n) => n === 'save_db' || n === 'load_db');
    expect(order).toEqual(['load_db', ...writes, 'load_db']);
  });

  it('keeps a change made while the reply is on its way and takes in the companion entry', async () => {
    pollReplies();
    let release: () => void = () => undefined;
    const later = seeded({ entries: [entry({ id: 'e1', startedAt: start - 86_400_000 }), entry({ id: 'cli1', startedAt: start - 2 * hour })] });
    let first = true;
    const bridge = await mount(seeded(), {
      load_db: () => {
        if (first) {
          first = false;
          return JSON.stringify(seeded());
        }
        return new Promise<string>((resolve) => {
          release = () => resolve(JSON.stringify(later));
        });
      },
    });
    act(() => window.dispatchEvent(new Event('focus')));
    await tick(0);
    addEntry();
    release();
    await tick(300);
    expect(getDataSet().entries.map((e) => e.id)).toEqual(['e1', 'fresh', 'cli1']);
    const saved = JSON.parse(savedText(bridge.callsOf('save_db').at(-1)!)) as DataSet;
    expect(saved.entries.map((e) => e.id)).toEqual(['e1', 'fresh', 'cli1']);
  });

  it('keeps the change and skips the reload when that write fails', async () => {
    pollReplies();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const bridge = await mount(seeded(), {
      save_db: () => {
        throw 'disk I/O error';
      },
    });
    addEntry();
    act(() => window.dispatchEvent(new Event('focus')));
    await tick(0);
    expect(bridge.callsOf('load_db')).toHaveLength(1);
    expect(getDataSet().entries.map((e) => e.id)).toEqual(['e1', 'fresh']);
    await tick(300);
    expect(toasts.some((t) => t.startsWith('Could not save to timesheet.db'))).toBe(true);
  });
});

describe('saving before the shell quits', () => {
  it('writes a change still inside the save delay when the shell asks, before it answers', async () => {
    pollReplies();
    const bridge = await mount(seeded());
    act(() =>
      mutateDataSet((db) => {
        db.clients.push(client({ id: 'late', name: 'Late' }));
      }),
    );
    // No time passes: the delayed save has not run.
    expect(bridge.callsOf('save_db')).toHaveLength(0);
    await act(() => bridge.emitAndWait('save-now', null));
    const saves = bridge.callsOf('save_db');
    expect(saves).toHaveLength(1);
    expect((JSON.parse(savedText(saves[0]!)) as DataSet).clients.map((c) => c.id)).toEqual(['c1', 'late']);
    await tick(300);
    expect(bridge.callsOf('save_db')).toHaveLength(1);
  });
});

describe('budget alerts', () => {
  const budgeted = (hours: number) =>
    seeded({
      projects: [project({ id: 'p1', name: 'Site', budgetHours: 10 })],
      entries: [entry({ id: 'e1', startedAt: start - 86_400_000, minutes: hours * 60 })],
    });

  it('toasts a crossed rung, saves the map and mails with an activity line per outcome', async () => {
    pollReplies();
    let reply = budgeted(7);
    let mails = 0;
    const bridge = await mount(reply, {
      load_db: () => JSON.stringify(reply),
      backup_info: () => JSON.stringify({ emailEnabled: true, budgetNotified: null }),
      send_email: () => {
        mails += 1;
        if (mails === 1) throw 'Set the SMTP host first';
        return null;
      },
    });
    expect(toasts.filter((t) => t.includes('Site'))).toEqual([]);
    // The capture server logged an hour: the project is at 9 of 10 hours.
    reply = { ...reply, entries: [...reply.entries, entry({ id: 'cli9', startedAt: start - hour, minutes: 120 })] };
    act(() => window.dispatchEvent(new Event('focus')));
    await tick(0);
    expect(toasts).toContain('Site: 90% of 10h (9.0h)');
    const saved = JSON.parse(bridge.callsOf('save_meta')[0]!.data) as { budgetNotified: Record<string, unknown> };
    expect(saved.budgetNotified).toEqual({ p1: { rung: 90, budgetHours: 10 } });
    expect(getDataSet().activity.map((a) => a.detail)).toEqual([
      'Budget alert failed to send — brevlin: Site at 90% of budget (Set the SMTP host first)',
    ]);
    // Over budget: the second mail goes out.
    reply = { ...reply, entries: [...reply.entries, entry({ id: 'cli10', startedAt: start - 2 * hour, minutes: 72 })] };
    act(() => window.dispatchEvent(new Event('focus')));
    await tick(0);
    expect(toasts).toContain('⚠️ Site hit 102% (10.2/10h), over budget');
    // (The reloaded set is the capture server's copy, without the UI's first activity line.)
    expect(getDataSet().activity.map((a) => a.detail)).toEqual(['Budget alert emailed — brevlin: Site at 102% of budget']);
  });

  it('does not raise an alert again for a rung the native settings already hold', async () => {
    pollReplies();
    const bridge = await mount(seeded(), {
      backup_info: () => JSON.stringify({ emailEnabled: false, budgetNotified: { p1: { rung: 80, budgetHours: 10 } } }),
      load_db: () => JSON.stringify(budgeted(8.2)),
    });
    act(() => window.dispatchEvent(new Event('focus')));
    await tick(0);
    expect(toasts.filter((t) => t.includes('Site'))).toEqual([]);
    expect(bridge.callsOf('save_meta')).toEqual([]);
  });
});
