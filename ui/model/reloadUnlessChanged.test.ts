import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { client, dataSet, entry, project } from './testing/builders';
import { installFakeBridge, savedText, type FakeBridge } from './testing/fakeBridge';
import type { DataSet } from './types';

type Store = typeof import('./store');
type Reload = typeof import('./reloadUnlessChanged');

const start = new Date(2026, 5, 10, 9, 0).getTime();
const hour = 3_600_000;

function stored(extra: Partial<DataSet> = {}): DataSet {
  return dataSet({
    clients: [client({ id: 'c1' })],
    projects: [project({ id: 'p1' })],
    entries: [entry({ id: 'e1', startedAt: start - 24 * hour })],
    ...extra,
  });
}

// The companion logged an hour to a new project of a new client meanwhile.
const withCompanionRow = (db: DataSet): DataSet => ({
  ...db,
  clients: [...db.clients, client({ id: 'cap1', name: 'Captured' })],
  projects: [...db.projects, project({ id: 'capt1', clientId: 'cap1' })],
  entries: [...db.entries, entry({ id: 'cli1', projectId: 'capt1', startedAt: start - hour })],
});

let fake: FakeBridge | null = null;
let store: Store;
let reload: Reload;
// Replies wait for `release`, as a large set takes its time to arrive.
let replies: { text: string; release: () => void }[] = [];

async function setUp(initial: DataSet, later: (db: DataSet) => DataSet = withCompanionRow): Promise<FakeBridge> {
  let first = true;
  fake = installFakeBridge({
    load_db: () => {
      const text = JSON.stringify(later(initial));
      if (first) {
        first = false;
        return JSON.stringify(initial);
      }
      return new Promise<string>((resolve) => replies.push({ text, release: () => resolve(text) }));
    },
    save_db: () => null,
  });
  vi.resetModules();
  store = await import('./store');
  reload = await import('./reloadUnlessChanged');
  await store.loadDataSet();
  return fake;
}

const entriesDiffer = (a: DataSet, b: DataSet) => a.entries.map((e) => e.id).join() !== b.entries.map((e) => e.id).join();

async function arrive(): Promise<void> {
  replies.shift()!.release();
  await vi.advanceTimersByTimeAsync(0);
}

function savedEntryIds(f: FakeBridge): string[] {
  const last = f.callsOf('save_db').at(-1);
  return last ? (JSON.parse(savedText(last)) as DataSet).entries.map((e) => e.id) : [];
}

beforeEach(() => {
  vi.useFakeTimers({ now: start });
  replies = [];
});

afterEach(() => {
  vi.useRealTimers();
  fake?.uninstall();
  fake = null;
});

describe('a change made while the reply is on its way', () => {
  it.each([
    [
      'an entry added',
      () =>
        store.mutateDataSet((db) => {
          db.entries.push(entry({ id: 'added', startedAt: start - 2 * hour }));
        }),
      (db: DataSet) => expect(db.entries.map((e) => e.id)).toContain('added'),
    ],
    [
      'a note typed',
      () =>
        store.mutateDataSet((db) => {
          db.entries[0]!.note = 'typed meanwhile';
        }),
      (db: DataSet) => expect(db.entries.find((e) => e.id === 'e1')!.note).toBe('typed meanwhile'),
    ],
    [
      'a timer stopped, its entry written at once',
      () => {
        store.mutateDataSet((db) => {
          db.settings.runningTimer = null;
          db.entries.push(entry({ id: 'stopped', startedAt: start - hour / 2 }));
        });
        void store.saveNow();
      },
      (db: DataSet) => expect(db.entries.map((e) => e.id)).toContain('stopped'),
    ],
  ])('%s is kept, the companion rows are taken in, and both are saved', async (_name, change, check) => {
    const bridge = await setUp(stored());
    const outcome = reload.reloadUnlessChanged({ replaceWhen: entriesDiffer, save: true });
    change();
    await arrive();
    expect(await outcome).toEqual({ kind: 'kept' });
    const db = store.getDataSet();
    check(db);
    expect(db.clients.map((c) => c.id)).toEqual(['c1', 'cap1']);
    expect(db.projects.map((p) => p.id)).toEqual(['p1', 'capt1']);
    await vi.advanceTimersByTimeAsync(store.saveDelayMs);
    check(JSON.parse(savedText(bridge.callsOf('save_db').at(-1)!)) as DataSet);
    expect(savedEntryIds(bridge)).toContain('cli1');
  });
});

describe('a reply that arrives with nothing changed', () => {
  it('replaces the set when the caller asks for it, saving only when told', async () => {
    const bridge = await setUp(stored());
    const outcome = reload.reloadUnlessChanged({ replaceWhen: entriesDiffer, save: false });
    await arrive();
    const result = await outcome;
    expect(result).toEqual({ kind: 'replaced', set: store.getDataSet() });
    expect(store.getDataSet().entries.map((e) => e.id)).toEqual(['e1', 'cli1']);
    await vi.advanceTimersByTimeAsync(store.saveDelayMs);
    expect(bridge.callsOf('save_db')).toEqual([]);
  });

  it('keeps the set when the caller does not want the reply, but takes the companion rows', async () => {
    const bridge = await setUp(stored());
    const before = store.getDataSet();
    const outcome = reload.reloadUnlessChanged({ replaceWhen: () => false, save: false });
    await arrive();
    expect(await outcome).toEqual({ kind: 'kept' });
    expect(store.getDataSet().entries.map((e) => e.id)).toEqual(['e1', 'cli1']);
    expect(store.getDataSet().settings).toBe(before.settings);
    await vi.advanceTimersByTimeAsync(store.saveDelayMs);
    expect(savedEntryIds(bridge)).toEqual(['e1', 'cli1']);
  });

  it('changes nothing when the reply holds no new rows', async () => {
    const bridge = await setUp(stored(), (db) => ({ ...db, settings: { ...db.settings, businessName: 'Elsewhere' } }));
    const before = store.getDataSet();
    const outcome = reload.reloadUnlessChanged({ replaceWhen: () => false, save: true });
    await arrive();
    expect(await outcome).toEqual({ kind: 'kept' });
    expect(store.getDataSet()).toBe(before);
    await vi.advanceTimersByTimeAsync(store.saveDelayMs);
    expect(bridge.callsOf('save_db')).toEqual([]);
  });
});

describe('rows deleted and failures', () => {
  it('a row deleted while the reply is on its way stays deleted', async () => {
    await setUp(stored({ entries: [entry({ id: 'e1' }), entry({ id: 'e2' })] }));
    const outcome = reload.reloadUnlessChanged({ replaceWhen: entriesDiffer, save: true });
    store.mutateDataSet((db) => {
      db.entries = db.entries.filter((e) => e.id !== 'e2');
    });
    await arrive();
    await outcome;
    expect(store.getDataSet().entries.map((e) => e.id)).toEqual(['e1', 'cli1']);
  });

  it.each([
    ['a rejected command', () => Promise.reject('database is locked')],
    ['an unreadable reply', () => Promise.resolve('{"entries": [')],
  ])('%s changes nothing', async (_name, reply) => {
    await setUp(stored());
    fake!.uninstall();
    fake = installFakeBridge({ load_db: reply });
    const before = store.getDataSet();
    expect(await reload.reloadUnlessChanged({ replaceWhen: () => true, save: true })).toEqual({ kind: 'failed' });
    expect(store.getDataSet()).toBe(before);
  });
});

describe('the generation the saves name', () => {
  const withGeneration = (db: DataSet) => ({ ...withCompanionRow(db), loadGeneration: 5 }) as DataSet;
  const savedGenerations = (f: FakeBridge) =>
    f.callsOf('save_db').map((args) => (JSON.parse(savedText(args)) as Record<string, unknown>).loadGeneration);

  it.each<[string, () => boolean]>([
    ['replaced', () => true],
    ['kept', () => false],
  ])('is the reply’s once the set holds its companion rows (%s)', async (kind, replaceWhen) => {
    const bridge = await setUp(stored(), withGeneration);
    const outcome = reload.reloadUnlessChanged({ replaceWhen, save: true });
    await arrive();
    expect((await outcome).kind).toBe(kind);
    expect(store.getDataSet()).not.toHaveProperty('loadGeneration');
    await vi.advanceTimersByTimeAsync(store.saveDelayMs);
    expect(savedEntryIds(bridge)).toEqual(['e1', 'cli1']);
    expect(savedGenerations(bridge)).toEqual([5]);
  });

  it('does not move on for a reply that never arrived', async () => {
    await setUp({ ...stored(), loadGeneration: 3 } as DataSet, withGeneration);
    fake!.uninstall();
    fake = installFakeBridge({ load_db: () => Promise.reject('bridge call failed: the reply’s text is missing'), save_db: () => null });
    expect(await reload.reloadUnlessChanged({ replaceWhen: () => true, save: true })).toEqual({ kind: 'failed' });
    expect(store.getDataSet()).not.toHaveProperty('loadGeneration');
    store.mutateDataSet((db) => {
      db.entries = [];
    });
    await vi.advanceTimersByTimeAsync(store.saveDelayMs);
    expect(savedGenerations(fake)).toEqual([3]);
  });
});
