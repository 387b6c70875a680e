import { freeze, produce } from 'immer';
import { describe, expect, it, vi } from 'vitest';
import { dataSetText, joinAloneChars, runRecords } from './dataSetText';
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
