import { freeze, produce } from 'immer';
import { describe, expect, it, vi } from 'vitest';
import { dataSetText, joinAloneChars, prepareDataSetText, runRecords } from './dataSetText';
import { normalizeDataSet } from './normalize';
import { largeDataSet } from './testing/largeDataSet';
import type { DataSet } from './types';

const noPause = () => Promise.resolve();

describe('dataSetText', () => {
  it.each<[string, object]>([
    ['the default set', normalizeDataSet(null)],
    ['a frozen default set', freeze(normalizeDataSet(null), true)],
    ['text beyond ASCII, line separators, quotes and lone surrogates', freeze({
      clients: [{ id: 'c1', name: 'Caf\u00e9 \u2014 \u2028\u2029 "q" \\ </script> \ud83d\ude00 \ud800 x \udc00' }],
      settings: { businessName: '\u00e9\u00e8' },
    }, true)],
    ['values JSON leaves out or writes as null', {
      entries: [undefined, null, () => 1, Symbol('s'), 5, 'text', [1, [2]], Number.NaN, -0, Infinity],
      skipped: undefined,
      fn: () => 1,
      nested: { a: undefined, b: [undefined] },
      // eslint-disable-next-line no-sparse-arrays
      holes: [1, , 3],
    }],
    ['records with their own JSON form', { entries: [new Date(0), { toJSON: () => 'own' }], when: new Date(1) }],
    ['an array with a JSON form of its own', { entries: Object.assign([1, 2], { toJSON: () => 'whole' }) }],
    ['a set with a JSON form of its own', { toJSON: () => ({ replaced: true }), entries: [1] }],
    ['records that are not plain objects', { entries: [Object.create(null) as object, new Map([[1, 2]]), [3]] }],
  ])('writes what JSON.stringify writes: %s', async (_, set) => {
    expect(await dataSetText(set, noPause)).toBe(JSON.stringify(set));
  });

  it('writes the benchmark set as JSON.stringify does, pausing between runs and not within one', async () => {
    const set = freeze(normalizeDataSet(largeDataSet()), true);
    const pause = vi.fn(() => Promise.resolve());
    expect(await dataSetText(set, pause, 0)).toBe(JSON.stringify(set));
    // With no budget, a pause after every run of records, and one before the whole is joined.
    const expected = Object.values(set)
      .filter(Array.isArray)
      .reduce((sum: number, records: unknown[]) => sum + Math.ceil(records.length / runRecords), 1);
    expect(pause).toHaveBeenCalledTimes(expected);
    expect(expected).toBeGreaterThan(60);
    pause.mockClear();
    expect(await dataSetText(set, pause, 60_000)).toBe(JSON.stringify(set));
    expect(pause).toHaveBeenCalledTimes(1);
    pause.mockClear();
    const small = freeze(normalizeDataSet({ clients: [{ id: 'c1', name: 'x'.repeat(joinAloneChars / 2) }] }), true);
    expect(await dataSetText(small, pause, 60_000)).toBe(JSON.stringify(small));
    expect(pause).not.toHaveBeenCalled();
  });

  it('writes again only the runs of a frozen collection whose records changed', async () => {
    const set = freeze(normalizeDataSet({ entries: Array.from({ length: 4 * runRecords }, (_, i) => ({ id: `e${i}`, note: 'n' })) }), true);
    expect(await dataSetText(set, noPause)).toBe(JSON.stringify(set));
    const changed = produce(set, (draft: DataSet) => {
      draft.entries[runRecords + 7]!.note = 'changed \u00e9';
      draft.entries.push({ ...draft.entries[0]!, id: 'added' });
    });
    const stringify = vi.spyOn(JSON, 'stringify');
    const text = await dataSetText(changed, noPause);
    const runsWritten = stringify.mock.calls.filter(([value]) => Array.isArray(value)).length;
    stringify.mockRestore();
    expect(text).toBe(JSON.stringify(changed));
    // The changed run and the new last one; the other three are the last save's text.
    expect(runsWritten).toBe(2);
  });

  it('reads the set as it is when called, whatever replaces it during the pauses', async () => {
    let set = freeze(normalizeDataSet({ entries: Array.from({ length: 600 }, (_, i) => ({ id: `e${i}`, note: 'old' })) }), true);
    const first = set;
    const text = dataSetText(set, async () => {
      set = produce(set, (draft: DataSet) => {
        draft.entries[0]!.note = 'new';
        draft.entries.push({ ...draft.entries[1]!, id: 'late' });
      });
    }, 0);
    expect(await text).toBe(JSON.stringify(first));
    expect(await dataSetText(set, noPause)).toBe(JSON.stringify(set));
  });

  it('writes a changed record anew and an unfrozen record as it is now', async () => {
    const set = freeze(normalizeDataSet({ clients: [{ id: 'c1', name: 'A' }, { id: 'c2', name: 'B' }] }), true);
    expect(await dataSetText(set, noPause)).toBe(JSON.stringify(set));
    const changed = produce(set, (draft: DataSet) => {
      draft.clients[1]!.name = 'B\u00e9';
    });
    expect(changed.clients[0]).toBe(set.clients[0]);
    expect(await dataSetText(changed, noPause)).toBe(JSON.stringify(changed));
    const loose = { clients: [{ id: 'c1', name: 'A' }] };
    expect(await dataSetText(loose, noPause)).toBe(JSON.stringify(loose));
    loose.clients[0]!.name = 'Z';
    expect(await dataSetText(loose, noPause)).toBe(JSON.stringify(loose));
  });
});

// How many lists of records JSON.stringify writes while `work` runs.
async function listsWritten(work: () => Promise<unknown>): Promise<number> {
  const stringify = vi.spyOn(JSON, 'stringify');
  try {
    await work();
    return stringify.mock.calls.filter(([value]) => Array.isArray(value)).length;
  } finally {
    stringify.mockRestore();
  }
}

describe('prepareDataSetText', () => {
  const records = (count: number, note: string) => Array.from({ length: count }, (_, i) => ({ id: `e${i}`, note }));
  // Two runs of clients, then three of entries.
  const frozenSet = () => freeze({ clients: records(runRecords + 1, 'c'), entries: records(3 * runRecords, 'n') }, true) as unknown as DataSet;
  const wanted = () => true;

  it('writes ahead every run the next write of the set reuses, pausing first and between runs', async () => {
    const set = frozenSet();
    const pause = vi.fn(() => Promise.resolve());
    expect(await listsWritten(() => prepareDataSetText(set, pause, wanted, 0))).toBe(5);
    // One pause before any work, then one after every run.
    expect(pause).toHaveBeenCalledTimes(6);
    let text = '';
    expect(await listsWritten(async () => {
      text = await dataSetText(set, noPause);
    })).toBe(0);
    expect(text).toBe(JSON.stringify(set));
  });

  it('leaves a set changed after it to be written where it changed, exactly', async () => {
    const set = frozenSet();
    await prepareDataSetText(set, noPause, wanted);
    const changed = produce(set, (draft: DataSet) => {
      draft.entries[2 * runRecords]!.note = 'changed \u00e9';
      draft.clients.push({ ...draft.clients[0]!, id: 'added' });
    });
    let text = '';
    // The changed run of entries and the clients' last run, now longer.
    expect(await listsWritten(async () => {
      text = await dataSetText(changed, noPause);
    })).toBe(2);
    expect(text).toBe(JSON.stringify(changed));
  });

  it.each([
    ['before it begins', 0, 5],
    ['within the first collection', 1, 5],
    ['after its last run, before it is kept', 2, 5],
    ['within the second collection', 3, 3],
  ])('keeps nothing of a collection it was writing when no longer wanted: %s', async (_, pausesWanted, written) => {
    const set = frozenSet();
    let pauses = 0;
    const pause = () => {
      pauses += 1;
      return Promise.resolve();
    };
    // The first pause comes before any work: `pausesWanted` runs are written in all.
    await prepareDataSetText(set, pause, () => pauses <= pausesWanted, 0);
    expect(pauses).toBe(pausesWanted + 1);
    let text = '';
    expect(await listsWritten(async () => {
      text = await dataSetText(set, noPause);
    })).toBe(written);
    expect(text).toBe(JSON.stringify(set));
  });

  it('writes nothing ahead for a set that is not frozen, whose records may still change', async () => {
    const loose = { entries: records(2, 'old') };
    expect(await listsWritten(() => prepareDataSetText(loose, noPause, wanted))).toBe(0);
    loose.entries[0]!.note = 'new';
    expect(await dataSetText(loose, noPause)).toBe(JSON.stringify(loose));
  });
});
