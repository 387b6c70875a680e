import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { client, dataSet, entry, project } from '../../model/testing/builders';
import { installFakeBridge, savedText, type FakeBridge } from '../../model/testing/fakeBridge';
import type { DataSet, TimelineBlock } from '../../model/types';
import { timelineReply, type CompanionRows } from '../testing/timelineReply';
import { timelineSignature } from './timelineDay';

type Store = typeof import('../../model/store');
type Refresh = typeof import('./refreshTimeline');

const start = new Date(2026, 5, 10, 9, 0).getTime();
const minute = 60_000;
const block = (id: string, at: number, minutes: number): TimelineBlock => ({ id, app: 'Editor', title: id, startedAt: at, endedAt: at + minutes * minute });
const blocks = [block('tl1', start, 10), block('tl2', start + 10 * minute, 5)];
const longer = [blocks[0]!, { ...blocks[1]!, endedAt: blocks[1]!.endedAt + minute }];

const stored = dataSet({
  clients: [client({ id: 'c1' })],
  projects: [project({ id: 'p1', clientId: 'c1' })],
  entries: [entry({ id: 'e1', projectId: 'p1', startedAt: start - 60 * minute })],
  timeline: blocks,
});
// The companion logged to a project of a client it made.
const companion: CompanionRows = {
  clients: [client({ id: 'cap1', name: 'Captured' })],
  projects: [project({ id: 'capt1', clientId: 'cap1' })],
  entries: [entry({ id: 'cli1', projectId: 'capt1', startedAt: start - 30 * minute })],
};

let fake: FakeBridge | null = null;
let store: Store;
let refresh: Refresh;
// Replies wait for `release`, so a test can act while one travels.
let replies: { release: () => void }[] = [];

async function setUp(timeline: TimelineBlock[], rows: CompanionRows = {}, answer?: () => Promise<string>, generation?: number): Promise<FakeBridge> {
  fake = installFakeBridge({
    load_db: () => JSON.stringify(stored),
    load_timeline: ({ signature }) =>
      answer?.() ??
      new Promise<string>((resolve) => replies.push({ release: () => resolve(timelineReply(timeline, signature, rows, generation)) })),
    save_db: () => null,
  });
  vi.resetModules();
  store = await import('../../model/store');
  refresh = await import('./refreshTimeline');
  await store.loadDataSet();
  return fake;
}

async function arrive(): Promise<void> {
  replies.shift()!.release();
  await vi.advanceTimersByTimeAsync(0);
}

function saved(f: FakeBridge): DataSet[] {
  return f.callsOf('save_db').map((call) => JSON.parse(savedText(call)) as DataSet);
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

describe('refreshTimeline', () => {
  it('asks with the set’s signature and swaps nothing when nothing moved', async () => {
    const bridge = await setUp(blocks);
    const before = store.getDataSet();
    const changes = store.changeCount();
    const outcome = refresh.refreshTimeline();
    await arrive();
    expect(await outcome).toBe('kept');
    expect(bridge.callsOf('load_timeline')).toEqual([{ signature: `2:${blocks[1]!.endedAt}` }]);
    expect(store.getDataSet()).toBe(before);
    expect(store.changeCount()).toBe(changes);
    await vi.advanceTimersByTimeAsync(store.saveDelayMs);
    expect(bridge.callsOf('save_db')).toEqual([]);
  });

  it('takes a moved timeline without a save, sharing the rest of the set', async () => {
    const bridge = await setUp(longer);
    const before = store.getDataSet();
    const outcome = refresh.refreshTimeline();
    await arrive();
    expect(await outcome).toBe('taken');
    const after = store.getDataSet();
    expect(after.timeline).toEqual(longer);
    // Only the longer last block travelled; the earlier one is the page's own.
    expect(after.timeline[0]).toBe(before.timeline[0]);
    expect(Object.isFrozen(after.timeline)).toBe(true);
    expect(Object.isFrozen(after.timeline[1])).toBe(true);
    for (const name of ['entries', 'projects', 'clients', 'settings'] as const) expect(after[name]).toBe(before[name]);
    await vi.advanceTimersByTimeAsync(store.saveDelayMs);
    expect(bridge.callsOf('save_db')).toEqual([]);
    expect(bridge.callsOf('load_timeline')).toHaveLength(1);
  });

  it('swaps in a moved timeline without asking the engine whether any collection is frozen', async () => {
    // The web view's engine answers that by walking the whole collection.
    await setUp(longer);
    const original = Object.isFrozen;
    const asked: unknown[] = [];
    Object.isFrozen = (value: unknown) => {
      const frozen = original(value);
      // An array that can still change is answered at once; a frozen one takes the walk.
      if (Array.isArray(value) && frozen) asked.push(value);
      return frozen;
    };
    try {
      const outcome = refresh.refreshTimeline();
      await arrive();
      expect(await outcome).toBe('taken');
    } finally {
      Object.isFrozen = original;
    }
    expect(asked).toEqual([]);
    expect(original(store.getDataSet())).toBe(true);
    expect(original(store.getDataSet().timeline)).toBe(true);
  });

  it.each([
    ['a new block', [...blocks, block('tl3', start + 20 * minute, 2)]],
    ['the first block pruned, the last one longer', [longer[1]!]],
    ['the first block pruned and a new one', [blocks[1]!, block('tl3', start + 20 * minute, 2)]],
  ])('ends with the stored blocks after %s', async (_name, timeline) => {
    const bridge = await setUp(timeline);
    const outcome = refresh.refreshTimeline();
    await arrive();
    // A pruned block is missing from what travels: the whole timeline is read then.
    if (replies.length > 0) await arrive();
    expect(await outcome).toBe('taken');
    expect(store.getDataSet().timeline).toEqual(timeline);
    const pruned = timeline.length <= blocks.length;
    expect(bridge.callsOf('load_timeline').map((c) => c.signature)).toEqual(pruned ? [timelineSignature(blocks), ''] : [timelineSignature(blocks)]);
  });

  it('keeps blocks whose signature matches the set’s even when the reply carries them', async () => {
    // The native side writes some numbers differently; the page's own comparison decides.
    await setUp(blocks, {}, () => Promise.resolve(JSON.stringify({ timeline: blocks.map((b) => ({ ...b, title: 'renamed' })) })));
    const before = store.getDataSet();
    expect(await refresh.refreshTimeline()).toBe('kept');
    expect(store.getDataSet()).toBe(before);
  });

  it('keeps a change waiting for its save, takes the moved timeline, and the save carries both', async () => {
    const bridge = await setUp(longer);
    const outcome = refresh.refreshTimeline();
    store.mutateDataSet((db) => {
      db.entries.push(entry({ id: 'typed', projectId: 'p1', startedAt: start - 90 * minute }));
      db.settings.businessName = 'Typed meanwhile';
    });
    expect(store.savePending()).toBe(true);
    await arrive();
    expect(await outcome).toBe('taken');
    const db = store.getDataSet();
    expect(db.entries.map((e) => e.id)).toEqual(['e1', 'typed']);
    expect(db.settings.businessName).toBe('Typed meanwhile');
    expect(db.timeline).toEqual(longer);
    await vi.advanceTimersByTimeAsync(store.saveDelayMs);
    const [written] = saved(bridge);
    expect(written!.entries.map((e) => e.id)).toEqual(['e1', 'typed']);
    expect(written!.settings.businessName).toBe('Typed meanwhile');
  });

  it.each([
    ['the timeline did not move', blocks, 'kept'],
    ['the timeline moved', longer, 'taken'],
  ] as const)('takes in and saves the companion’s new rows when %s', async (_name, timeline, expected) => {
    const bridge = await setUp([...timeline], companion);
    const outcome = refresh.refreshTimeline();
    await arrive();
    expect(await outcome).toBe(expected);
    const db = store.getDataSet();
    expect(db.entries.map((e) => e.id)).toEqual(['e1', 'cli1']);
    expect(db.projects.map((p) => p.id)).toEqual(['p1', 'capt1']);
    expect(db.clients.map((c) => c.id)).toEqual(['c1', 'cap1']);
    expect(db.timeline).toEqual(timeline);
    await vi.advanceTimersByTimeAsync(store.saveDelayMs);
    expect(saved(bridge).at(-1)!.entries.map((e) => e.id)).toEqual(['e1', 'cli1']);
  });

  it('takes the generation of a reply whose companion rows it took in, and its saves name it', async () => {
    const bridge = await setUp(longer, companion, undefined, 6);
    const outcome = refresh.refreshTimeline();
    await arrive();
    expect(await outcome).toBe('taken');
    await vi.advanceTimersByTimeAsync(store.saveDelayMs);
    const [written] = bridge.callsOf('save_db').map((call) => JSON.parse(savedText(call)) as Record<string, unknown>);
    expect((written!.entries as { id: string }[]).map((e) => e.id)).toEqual(['e1', 'cli1']);
    expect(written!.loadGeneration).toBe(6);
  });

  it('leaves out a companion entry the page deleted while the reply travelled', async () => {
    // A focus reload brought the row first; the user deleted it before this reply came.
    const bridge = await setUp(blocks, companion);
    store.mutateDataSet((db) => {
      db.entries.push(companion.entries![0]!);
    });
    const outcome = refresh.refreshTimeline();
    store.mutateDataSet((db) => {
      db.entries = db.entries.filter((e) => e.id !== 'cli1');
    });
    await arrive();
    expect(await outcome).toBe('kept');
    expect(store.getDataSet().entries.map((e) => e.id)).toEqual(['e1']);
    await vi.advanceTimersByTimeAsync(store.saveDelayMs);
    expect(saved(bridge).at(-1)!.entries.map((e) => e.id)).toEqual(['e1']);
  });

  it.each([
    ['a rejected command', () => Promise.reject('database is locked')],
    ['a reply that is not JSON', () => Promise.resolve('{"timeline":[')],
    ['a reply that is no object', () => Promise.resolve('[]')],
  ])('changes nothing after %s', async (_name, answer) => {
    const bridge = await setUp(longer, companion, answer);
    const before = store.getDataSet();
    expect(await refresh.refreshTimeline()).toBe('failed');
    expect(store.getDataSet()).toBe(before);
    await vi.advanceTimersByTimeAsync(store.saveDelayMs);
    expect(bridge.callsOf('save_db')).toEqual([]);
  });
});

