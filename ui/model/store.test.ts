import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, savedText, type FakeBridge, type FakeHandlers } from './testing/fakeBridge';
import { normalizeDataSet } from './normalize';
import type { DataSet } from './types';

type Store = typeof import('./store');

// The next save's text can be held back, as a large set's is while it is written in slices.
const textGate = vi.hoisted(() => ({ held: null as Promise<void> | null }));
vi.mock('./dataSetText', async (importOriginal) => {
  const real = await importOriginal<typeof import('./dataSetText')>();
  return {
    ...real,
    dataSetIn: async (...args: Parameters<typeof real.dataSetIn>) => {
      const held = textGate.held;
      textGate.held = null;
      const text = await real.dataSetIn(...args);
      if (held) await held;
      return text;
    },
  };
});

function holdNextText(): () => void {
  let release = () => {};
  textGate.held = new Promise((resolve) => {
    release = resolve;
  });
  return release;
}

// Each test gets a fresh store module: its state (current set, load flag) is module-level.
async function freshStore(): Promise<Store> {
  vi.resetModules();
  return import('./store');
}

const nativeToast =
  'Could not save to timesheet.db. Your latest change may not survive a restart — check disk space and permissions.';
const browserToast = 'Could not save this change — browser storage is full or unavailable.';

let fake: FakeBridge | null = null;
const toasts: unknown[] = [];
const onToast = (e: Event) => toasts.push((e as CustomEvent).detail);

function bridge(handlers: FakeHandlers): FakeBridge {
  fake = installFakeBridge(handlers);
  return fake;
}

function savedSets(f: FakeBridge): DataSet[] {
  return f.callsOf('save_db').map((args) => JSON.parse(savedText(args)) as DataSet);
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  toasts.length = 0;
  window.addEventListener('brevlin-toast', onToast);
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  textGate.held = null;
  window.removeEventListener('brevlin-toast', onToast);
  vi.useRealTimers();
  vi.restoreAllMocks();
  fake?.uninstall();
  fake = null;
});

describe('loading', () => {
  it('a fresh database without a browser copy gives the default set', async () => {
    bridge({ load_db: () => '{}' });
    const store = await freshStore();
    await store.loadDataSet();
    const db = store.getDataSet();
    expect(store.getLoadError()).toBeNull();
    expect(db.settings.currency).toBe('₹');
    expect(db.settings.invoicePrefix).toBe('INV-2026-');
    expect(db.settings.nextInvoiceNumber).toBe(1);
    expect(db.events).toEqual([]);
  });

  it('normalises missing and null collections and keeps stored nulls and unknown keys', async () => {
    const stored = { events: null, settings: { runningTimer: null, businessName: 'Acme' }, extra: { x: 1 } };
    bridge({ load_db: () => JSON.stringify(stored) });
    const store = await freshStore();
    await store.loadDataSet();
    const db = store.getDataSet();
    expect(db.events).toEqual([]);
    expect(db.timeline).toEqual([]);
    expect(db.settings.taxRate).toBe(18);
    expect(db.settings.runningTimer).toBeNull();
    expect(db.settings.businessName).toBe('Acme');
    expect(db.extra).toEqual({ x: 1 });
  });

  it.each([
    ['the command rejects', () => Promise.reject('database is locked'), 'database is locked'],
    ['the reply is not JSON', () => 'not json', /JSON/],
  ])('a failed load (%s) keeps its text and never leads to a save', async (_name, loadDb, text) => {
    const f = bridge({ load_db: loadDb as FakeHandlers['load_db'], save_db: () => null });
    const store = await freshStore();
    await store.loadDataSet();
    expect(store.getLoadError()).toMatch(text);
    expect(console.error).toHaveBeenCalledWith('sqlite load failed', expect.anything());
    store.mutateDataSet((db) => {
      db.settings.businessName = 'changed';
    });
    await vi.advanceTimersByTimeAsync(1000);
    await store.saveNow();
    expect(f.callsOf('save_db')).toEqual([]);
  });
});

describe('migration of a browser copy', () => {
  const copy = { clients: [{ id: 'c1', name: 'Old', email: '', address: '', defaultRate: 0 }] };

  it('moves the copy into an empty database at once and leaves it in place', async () => {
    localStorage.setItem('brevlin-db-v1', JSON.stringify(copy));
    const f = bridge({ load_db: () => JSON.stringify({ settings: { businessName: '' } }), save_db: () => null });
    const store = await freshStore();
    await store.loadDataSet();
    expect(store.getDataSet().clients.map((c) => c.name)).toEqual(['Old']);
    expect(savedSets(f).map((db) => db.clients[0]?.name)).toEqual(['Old']);
    expect(localStorage.getItem('brevlin-db-v1')).not.toBeNull();
  });

  it.each([
    ['only timeline blocks', { timeline: [{ id: 'tl1', app: 'a', title: 't', startedAt: 0, endedAt: 1 }] }],
    ['a business name', { settings: { businessName: 'Acme' } }],
  ])('does not migrate into a database holding %s', async (_name, reply) => {
    localStorage.setItem('brevlin-db-v1', JSON.stringify(copy));
    const f = bridge({ load_db: () => JSON.stringify(reply), save_db: () => null });
    const store = await freshStore();
    await store.loadDataSet();
    expect(store.getDataSet().clients).toEqual([]);
    expect(f.callsOf('save_db')).toEqual([]);
  });

  it('a failed migration write is a failed load and keeps the previous set', async () => {
    localStorage.setItem('brevlin-db-v1', JSON.stringify(copy));
    const f = bridge({
      load_db: () => '{}',
      save_db: () => {
        throw 'disk I/O error';
      },
    });
    const store = await freshStore();
    await store.loadDataSet();
    expect(store.getLoadError()).toBe('disk I/O error');
    expect(store.getDataSet().clients).toEqual([]);
    await store.saveNow();
    expect(f.callsOf('save_db')).toHaveLength(1);
  });
});

describe('changes and the delayed save', () => {
  async function loadedStore(handlers: FakeHandlers = {}): Promise<{ store: Store; f: FakeBridge }> {
    const f = bridge({ load_db: () => '{}', save_db: () => null, ...handlers });
    const store = await freshStore();
    await store.loadDataSet();
    return { store, f };
  }

  it('three changes 100 ms apart give one save of the last state, 250 ms after the last', async () => {
    const { store, f } = await loadedStore();
    for (const name of ['a', 'b', 'c']) {
      store.mutateDataSet((db) => {
        db.settings.businessName = name;
      });
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(f.callsOf('save_db')).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(149);
    expect(f.callsOf('save_db')).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(savedSets(f).map((db) => db.settings.businessName)).toEqual(['c']);
  });

  it('a throwing change leaves the set untouched, tells nobody and saves nothing', async () => {
    const { store, f } = await loadedStore();
    const before = store.getDataSet();
    const listener = vi.fn();
    store.subscribeDataSet(listener);
    expect(() =>
      store.mutateDataSet((db) => {
        db.settings.businessName = 'half done';
        db.clients.push({ id: 'x', name: 'X', email: '', address: '', defaultRate: 0 });
        throw new Error('boom');
      }),
    ).toThrow('boom');
    expect(store.getDataSet()).toBe(before);
    expect(before.settings.businessName).toBe('');
    expect(before.clients).toEqual([]);
    expect(listener).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1000);
    expect(f.callsOf('save_db')).toEqual([]);
  });

  it('a change gives subscribers a new set, shares untouched records, and repairs what it broke', async () => {
    const { store } = await loadedStore();
    store.mutateDataSet((db) => {
      db.clients.push({ id: 'c1', name: 'A', email: '', address: '', defaultRate: 0 });
      db.entries.push({ id: 'e1', projectId: 'p', startedAt: 0, endedAt: 1, note: '', billable: true });
    });
    const before = store.getDataSet();
    const seen: DataSet[] = [];
    store.subscribeDataSet(() => seen.push(store.getDataSet()));
    expect(
      store.mutateDataSet((db) => {
        db.clients[0]!.name = 'B';
        (db as Record<string, unknown>).events = 'garbage';
        delete (db.settings as Partial<DataSet['settings']>).taxRate;
      }),
    ).toBe(true);
    const after = store.getDataSet();
    expect(seen).toEqual([after]);
    expect(after).not.toBe(before);
    expect(after.clients[0]!.name).toBe('B');
    expect(before.clients[0]!.name).toBe('A');
    expect(after.entries).toBe(before.entries);
    expect(after.events).toEqual([]);
    expect(after.settings.taxRate).toBe(18);
    expect(Object.isFrozen(after.clients[0])).toBe(true);
  });

  // Every object and array of `value` that is not frozen, by its path.
  function unfrozenPaths(value: unknown, path = 'set'): string[] {
    if (typeof value !== 'object' || value === null) return [];
    const inner = Object.entries(value).flatMap(([key, item]) => unfrozenPaths(item, `${path}.${key}`));
    return Object.isFrozen(value) ? inner : [path, ...inner];
  }

  const entry = (id: string, tags: string[] = []) => ({ id, projectId: 'p', startedAt: 0, endedAt: 1, note: id, tags, billable: true });

  type Build = <T extends object>(value: T) => T;

  // Each change registers with `build` what it makes itself, so the test can try a later write
  // through it; the last column reads what the change made from the new set.
  it.each<[string, (db: DataSet, build: Build) => void, (db: DataSet) => unknown]>([
    ['a new record with a nested list', (db, build) => void db.entries.push(build(entry('new', build(['t'])))), (db) => db.entries[3]!.tags],
    ['a new record put first, moving the others along', (db, build) => void db.entries.unshift(build(entry('new', build(['t'])))), (db) => db.entries[0]!.tags],
    ['a new list inside a record the change edited', (db, build) => void (db.entries[1]!.tags = build(['fresh'])), (db) => db.entries[1]!.tags],
    ['an edit inside a nested list of a record', (db) => void db.entries[1]!.tags!.push('more'), (db) => db.entries[1]!.tags],
    ['a new settings value holding a record', (db, build) => void (db.settings.runningTimer = build({ projectId: 'p', startedAt: 5 }) as DataSet['settings']['runningTimer']), (db) => db.settings.runningTimer],
    ['a collection repaired after the change broke it', (db) => void ((db as Record<string, unknown>).events = 'garbage'), (db) => db.events],
  ])('%s is frozen with the whole new set, and the previous set is as it was', async (_label, change, madeValue) => {
    const { store } = await loadedStore();
    store.mutateDataSet((db) => {
      db.entries.push(entry('e0', ['a']), entry('e1', ['b', 'c']), entry('e2'));
    });
    const before = store.getDataSet();
    const beforeCopy = structuredClone(before);
    const built: object[] = [];
    store.mutateDataSet((db) =>
      change(db, (value) => {
        built.push(value);
        return value;
      }),
    );
    const after = store.getDataSet();
    expect(unfrozenPaths(after)).toEqual([]);
    expect(Object.isFrozen(madeValue(after))).toBe(true);
    // What the change built and still holds cannot reach into the current set.
    for (const value of built) {
      expect(() => {
        (value as Record<string, unknown>).later = 'written';
      }).toThrow(TypeError);
    }
    expect(before).toEqual(beforeCopy);
    expect(unfrozenPaths(before)).toEqual([]);
    // Records the change did not touch are the previous ones, not copies.
    for (const record of before.entries.filter((e) => e.id !== 'e1')) expect(after.entries).toContain(record);
    expect(after.clients).toBe(before.clients);
  });

  it('records a search through a draft list hands back are drafts: their edits land, the rest stays shared', async () => {
    const { store } = await loadedStore();
    store.mutateDataSet((db) => {
      db.entries.push(entry('e0', ['a']), entry('e1', ['b']), entry('e2'));
    });
    const before = store.getDataSet();
    store.mutateDataSet((db) => {
      db.entries.find((e) => e.id === 'e1')!.note = 'found';
      for (const e of db.entries.filter((e) => e.id !== 'e1')) e.tags!.push('kept');
      db.entries.splice(db.entries.findIndex((e) => e.id === 'e2') + 1, 0, entry('e3'));
    });
    const after = store.getDataSet();
    expect(after.entries.map((e) => [e.id, e.note, e.tags])).toEqual([
      ['e0', 'e0', ['a', 'kept']],
      ['e1', 'found', ['b']],
      ['e2', 'e2', ['kept']],
      ['e3', 'e3', []],
    ]);
    expect(before.entries.map((e) => [e.id, e.note, e.tags])).toEqual([
      ['e0', 'e0', ['a']],
      ['e1', 'e1', ['b']],
      ['e2', 'e2', []],
    ]);
    expect(after.entries[1]!.tags).toBe(before.entries[1]!.tags);
    expect(unfrozenPaths(after)).toEqual([]);
  });

  it('a change that edits records in place and then throws leaves the set as it was', async () => {
    const { store } = await loadedStore();
    store.mutateDataSet((db) => {
      db.entries.push(entry('e0', ['a']));
    });
    const before = store.getDataSet();
    const beforeCopy = structuredClone(before);
    expect(() =>
      store.mutateDataSet((db) => {
        db.entries[0]!.tags!.push('half');
        db.entries[0]!.note = 'half done';
        db.entries.push(entry('e1'));
        throw new Error('boom');
      }),
    ).toThrow('boom');
    expect(store.getDataSet()).toBe(before);
    expect(before).toEqual(beforeCopy);
    expect(unfrozenPaths(before)).toEqual([]);
  });

  it('a change that changes nothing still gives a new set and a save', async () => {
    const { store, f } = await loadedStore();
    const before = store.getDataSet();
    store.mutateDataSet(() => 42);
    expect(store.getDataSet()).not.toBe(before);
    await vi.advanceTimersByTimeAsync(250);
    expect(f.callsOf('save_db')).toHaveLength(1);
  });

  it('a failed save keeps the change, shows the save toast and retries the whole set next time', async () => {
    let fail = true;
    const { store, f } = await loadedStore({
      save_db: () => {
        if (fail) throw 'database or disk is full';
        return null;
      },
    });
    store.mutateDataSet((db) => {
      db.settings.businessName = 'kept';
    });
    await vi.advanceTimersByTimeAsync(250);
    expect(toasts).toEqual([nativeToast]);
    expect(console.error).toHaveBeenCalledWith('sqlite save failed', 'database or disk is full');
    expect(store.getDataSet().settings.businessName).toBe('kept');
    fail = false;
    await store.saveNow();
    expect(savedSets(f).map((db) => db.settings.businessName)).toEqual(['kept', 'kept']);
  });

  it('saveNow cancels the pending save and writes at once; a failure shows the toast', async () => {
    const { store, f } = await loadedStore({
      save_db: () => {
        throw 'readonly database';
      },
    });
    store.mutateDataSet((db) => {
      db.settings.businessName = 'now';
    });
    await store.saveNow();
    await vi.advanceTimersByTimeAsync(1000);
    expect(f.callsOf('save_db')).toHaveLength(1);
    expect(console.error).toHaveBeenCalledWith('immediate save failed', 'readonly database');
    expect(toasts).toEqual([nativeToast]);
  });

  it('replaceDataSet swaps in a copy; the save flag decides the delayed save', async () => {
    const { store, f } = await loadedStore();
    const given = normalizeDataSet({ settings: { businessName: 'R' } });
    store.replaceDataSet(given, false);
    expect(store.getDataSet().settings.businessName).toBe('R');
    expect(store.getDataSet()).not.toBe(given);
    given.settings.businessName = 'mutated later';
    expect(store.getDataSet().settings.businessName).toBe('R');
    await vi.advanceTimersByTimeAsync(1000);
    expect(f.callsOf('save_db')).toHaveLength(0);
    store.replaceDataSet(given);
    await vi.advanceTimersByTimeAsync(250);
    expect(savedSets(f).map((db) => db.settings.businessName)).toEqual(['mutated later']);
  });

  it('cancelPendingSave drops the delayed save', async () => {
    const { store, f } = await loadedStore();
    store.mutateDataSet(() => {});
    store.cancelPendingSave();
    await vi.advanceTimersByTimeAsync(1000);
    expect(f.callsOf('save_db')).toHaveLength(0);
  });
});

describe('what a save writes', () => {
  const stored = {
    clients: [{ id: 'c1', name: 'Caf\u00e9' }],
    timeline: [{ id: 'tl1', app: 'a', title: 't', startedAt: 0, endedAt: 1 }],
  };

  it('a native save sends the whole set but the timeline, which only the sampler writes, as UTF-8 bytes', async () => {
    const f = bridge({ load_db: () => JSON.stringify(stored), save_db: () => null });
    const store = await freshStore();
    await store.loadDataSet();
    await store.writeDataSet();
    const { timeline, ...saved } = store.getDataSet();
    expect(timeline).toHaveLength(1);
    expect(f.callsOf('save_db').map(savedText)).toEqual([JSON.stringify(saved)]);
    // Bytes, which the bridge sends as they are, so the text is not encoded again there.
    expect(f.callsOf('save_db').map(({ data }) => typeof data !== 'string' && ArrayBuffer.isView(data))).toEqual([true]);
  });

  it('a later native save writes again only the records a change touched', async () => {
    const entries = Array.from({ length: 1100 }, (_, i) => ({ id: `e${i}`, note: 'n' }));
    const f = bridge({ load_db: () => JSON.stringify({ ...stored, entries }), save_db: () => null });
    const store = await freshStore();
    await store.loadDataSet();
    await store.writeDataSet();
    store.mutateDataSet((db) => {
      db.entries[1]!.note = 'changed';
    });
    const stringify = vi.spyOn(JSON, 'stringify');
    await store.writeDataSet();
    const listsWritten = stringify.mock.calls.filter(([value]) => Array.isArray(value)).length;
    stringify.mockRestore();
    const { timeline: _sampled, ...saved } = store.getDataSet();
    expect(f.callsOf('save_db').map(savedText)[1]).toBe(JSON.stringify(saved));
    // The run of records holding the changed entry; the other runs and lists are the last save's.
    expect(listsWritten).toBe(1);
  });

  it('the first native save after a load reuses the text written ahead while the page was idle', async () => {
    const entries = Array.from({ length: 1100 }, (_, i) => ({ id: `e${i}`, note: 'n' }));
    const f = bridge({ load_db: () => JSON.stringify({ ...stored, entries }), save_db: () => null });
    const store = await freshStore();
    await store.loadDataSet();
    await vi.advanceTimersByTimeAsync(5_000);
    const stringify = vi.spyOn(JSON, 'stringify');
    await store.writeDataSet();
    const listsWritten = stringify.mock.calls.filter(([value]) => Array.isArray(value)).length;
    stringify.mockRestore();
    const { timeline: _sampled, ...saved } = store.getDataSet();
    expect(f.callsOf('save_db').map(savedText)).toEqual([JSON.stringify(saved)]);
    expect(listsWritten).toBe(0);
  });

  it.each([
    ['a change', (store: Store) => store.mutateDataSet((db) => {
      db.entries[0]!.note = 'changed';
    })],
    ['a replacement', (store: Store) => store.replaceDataSet({ ...store.getDataSet(), entries: [] }, false)],
  ])('nothing is written ahead after %s, and the save then writes the set as it is', async (_, change) => {
    const entries = Array.from({ length: 1100 }, (_, i) => ({ id: `e${i}`, note: 'n' }));
    const f = bridge({ load_db: () => JSON.stringify({ ...stored, entries }), save_db: () => null });
    const store = await freshStore();
    await store.loadDataSet();
    change(store);
    const stringify = vi.spyOn(JSON, 'stringify');
    // Long enough for the idle work, short of the change's delayed save.
    await vi.advanceTimersByTimeAsync(200);
    const listsAhead = stringify.mock.calls.filter(([value]) => Array.isArray(value)).length;
    stringify.mockRestore();
    expect(listsAhead).toBe(0);
    await store.writeDataSet();
    const { timeline: _sampled, ...saved } = store.getDataSet();
    expect(f.callsOf('save_db').map(savedText).at(-1)).toBe(JSON.stringify(saved));
  });

  it.each([
    ['names the generation of the start-up reply, which the set does not keep', { loadGeneration: 4 }, 4],
    ['names none after a reply without one', {}, undefined],
    ['names none after a reply whose generation is no whole number', { loadGeneration: '4' }, undefined],
  ])('a native save %s', async (_name, member, named) => {
    const f = bridge({ load_db: () => JSON.stringify({ ...stored, ...member }), save_db: () => null });
    const store = await freshStore();
    await store.loadDataSet();
    expect(store.getDataSet()).not.toHaveProperty('loadGeneration');
    store.mutateDataSet((db) => {
      db.clients[0]!.name = 'changed';
    });
    await vi.advanceTimersByTimeAsync(store.saveDelayMs);
    const [saved] = f.callsOf('save_db').map((args) => JSON.parse(savedText(args)) as Record<string, unknown>);
    expect(saved!.loadGeneration).toBe(named);
    expect((saved!.clients as { name: string }[])[0]!.name).toBe('changed');
  });

  it('a native save names the latest generation the set took in, never an older one taken later', async () => {
    const f = bridge({ load_db: () => JSON.stringify({ ...stored, loadGeneration: 4 }), save_db: () => null });
    const store = await freshStore();
    await store.loadDataSet();
    const generations = () => f.callsOf('save_db').map((args) => (JSON.parse(savedText(args)) as Record<string, unknown>).loadGeneration);
    store.adoptLoadGeneration(9);
    await store.writeDataSet();
    store.adoptLoadGeneration(7);
    store.adoptLoadGeneration(null);
    await store.writeDataSet();
    expect(generations()).toEqual([9, 9]);
  });

  it('the browser copy is the whole set', async () => {
    localStorage.setItem('brevlin-db-v1', JSON.stringify(stored));
    const store = await freshStore();
    await store.loadDataSet();
    store.mutateDataSet((db) => {
      db.clients[0]!.name = 'changed';
    });
    await store.writeDataSet();
    expect(localStorage.getItem(store.localStorageKey)).toBe(JSON.stringify(store.getDataSet()));
    expect(store.getDataSet().timeline).toHaveLength(1);
  });
});

describe('saves whose text takes a while', () => {
  it('go out in the order they began, each with the set as it was when its turn came', async () => {
    const f = bridge({ load_db: () => '{}', save_db: () => null });
    const store = await freshStore();
    await store.loadDataSet();
    const release = holdNextText();
    store.mutateDataSet((db) => {
      db.settings.businessName = 'first';
    });
    const first = store.saveNow();
    // The first write's text is being made (and held) before the next change.
    await vi.advanceTimersByTimeAsync(0);
    store.mutateDataSet((db) => {
      db.settings.businessName = 'second';
    });
    const second = store.saveNow();
    await vi.advanceTimersByTimeAsync(1000);
    expect(f.callsOf('save_db')).toHaveLength(0);
    release();
    await Promise.all([first, second]);
    expect(savedSets(f).map((db) => db.settings.businessName)).toEqual(['first', 'second']);
  });

  it('go out before a restore begun meanwhile, and none after it', async () => {
    const f = bridge({ load_db: () => '{}', save_db: () => null, restore_backup: () => null });
    const store = await freshStore();
    await store.loadDataSet();
    store.mutateDataSet((db) => {
      db.settings.businessName = 'changed';
    });
    const release = holdNextText();
    await vi.advanceTimersByTimeAsync(store.saveDelayMs);
    const restored = store.restoreBackupAndReload('brevlin-backup-3.db', vi.fn());
    await vi.advanceTimersByTimeAsync(1000);
    expect(f.calls.map((c) => c.name)).toEqual(['load_db']);
    release();
    await restored;
    expect(f.calls.map((c) => c.name)).toEqual(['load_db', 'save_db', 'restore_backup']);
    expect(savedSets(f).map((db) => db.settings.businessName)).toEqual(['changed']);
  });

  it.each([
    ['succeeded, it sends nothing', null, ['load_db', 'restore_backup']],
    // The write, then the change's delayed save, which also waited.
    ['failed, it goes out after it', 'no such backup', ['load_db', 'restore_backup', 'save_db', 'save_db']],
  ])('a write begun while a restore runs waits for it: once the restore has %s', async (_, failure, calls) => {
    let finishRestore = () => {};
    const f = bridge({
      load_db: () => '{}',
      save_db: () => null,
      restore_backup: () =>
        new Promise<null>((resolve, reject) => {
          finishRestore = () => (failure === null ? resolve(null) : reject(failure));
        }),
    });
    const store = await freshStore();
    await store.loadDataSet();
    const restored = store.restoreBackupAndReload('brevlin-backup-4.db', vi.fn()).catch((error: unknown) => error);
    await vi.advanceTimersByTimeAsync(0);
    store.mutateDataSet((db) => {
      db.settings.businessName = 'during the restore';
    });
    const late = store.writeDataSet();
    await vi.advanceTimersByTimeAsync(1000);
    expect(f.calls.map((c) => c.name)).toEqual(['load_db', 'restore_backup']);
    finishRestore();
    expect(await restored).toBe(failure ?? undefined);
    await late;
    await vi.advanceTimersByTimeAsync(1000);
    expect(f.calls.map((c) => c.name)).toEqual(calls);
  });
});

describe('restoring a backup', () => {
  async function loadedStore(restore: FakeHandlers['restore_backup']): Promise<{ store: Store; f: FakeBridge }> {
    const f = bridge({ load_db: () => '{}', save_db: () => null, restore_backup: restore });
    const store = await freshStore();
    await store.loadDataSet();
    return { store, f };
  }

  it('writes the pending change first, reloads once and lets nothing write the old set afterwards', async () => {
    const { store, f } = await loadedStore(() => null);
    store.mutateDataSet((db) => {
      db.settings.businessName = 'in memory';
    });
    const reload = vi.fn();
    await store.restoreBackupAndReload('brevlin-backup-5.db', reload);
    expect(f.calls.map((c) => c.name)).toEqual(['load_db', 'save_db', 'restore_backup']);
    expect(savedSets(f).map((db) => db.settings.businessName)).toEqual(['in memory']);
    expect(f.callsOf('restore_backup')).toEqual([{ name: 'brevlin-backup-5.db' }]);
    expect(reload).toHaveBeenCalledTimes(1);
    // The save on leaving the page, a late change and the focus reload's write all stay away.
    await store.saveNow();
    store.mutateDataSet((db) => {
      db.settings.businessName = 'later';
    });
    await store.writeDataSet();
    await vi.advanceTimersByTimeAsync(1000);
    expect(f.callsOf('save_db')).toHaveLength(1);
  });

  it('restores without a save when nothing is pending, and after a save that failed', async () => {
    let saveFails = false;
    const f = bridge({
      load_db: () => '{}',
      save_db: () => {
        if (saveFails) throw 'disk I/O error';
        return null;
      },
      restore_backup: () => null,
    });
    const store = await freshStore();
    await store.loadDataSet();
    await store.restoreBackupAndReload('brevlin-backup-1.db', vi.fn());
    expect(f.calls.map((c) => c.name)).toEqual(['load_db', 'restore_backup']);

    const again = await freshStore();
    await again.loadDataSet();
    saveFails = true;
    again.mutateDataSet((db) => {
      db.settings.businessName = 'unsaved';
    });
    const reload = vi.fn();
    await again.restoreBackupAndReload('brevlin-backup-2.db', reload);
    expect(f.calls.map((c) => c.name).slice(2)).toEqual(['load_db', 'save_db', 'restore_backup']);
    expect(toasts).toEqual([nativeToast]);
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it('a failed restore rejects with its text, reloads nothing and loses no change', async () => {
    const { store, f } = await loadedStore(() => {
      throw 'No such file or directory (os error 2)';
    });
    store.mutateDataSet((db) => {
      db.settings.businessName = 'pending';
    });
    const reload = vi.fn();
    await expect(store.restoreBackupAndReload('gone', reload)).rejects.toBe('No such file or directory (os error 2)');
    expect(reload).not.toHaveBeenCalled();
    store.mutateDataSet((db) => {
      db.settings.businessName = 'kept';
    });
    await vi.advanceTimersByTimeAsync(250);
    expect(savedSets(f).map((db) => db.settings.businessName)).toEqual(['pending', 'kept']);
  });
});

describe('without the native side', () => {
  it('loads from and saves to browser storage', async () => {
    localStorage.setItem('brevlin-db-v1', JSON.stringify({ settings: { businessName: 'Local' } }));
    const store = await freshStore();
    await store.loadDataSet();
    expect(store.getDataSet().settings.businessName).toBe('Local');
    store.mutateDataSet((db) => {
      db.settings.currency = '$';
    });
    await vi.advanceTimersByTimeAsync(250);
    const saved = JSON.parse(localStorage.getItem('brevlin-db-v1')!) as DataSet;
    expect(saved.settings.currency).toBe('$');
    expect(saved.settings.businessName).toBe('Local');
  });

  it('a broken browser copy is a failed load that never overwrites it', async () => {
    localStorage.setItem('brevlin-db-v1', '{broken');
    const store = await freshStore();
    await store.loadDataSet();
    expect(store.getLoadError()).not.toBeNull();
    expect(console.error).toHaveBeenCalledWith('localStorage load failed', expect.anything());
    store.mutateDataSet(() => {});
    await vi.advanceTimersByTimeAsync(1000);
    await store.saveNow();
    expect(localStorage.getItem('brevlin-db-v1')).toBe('{broken');
  });

  it('a full browser storage shows its own toast', async () => {
    const store = await freshStore();
    await store.loadDataSet();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    store.mutateDataSet(() => {});
    await vi.advanceTimersByTimeAsync(250);
    expect(toasts).toEqual([browserToast]);
    expect(console.error).toHaveBeenCalledWith('localStorage save failed', expect.anything());
  });
});
