import { freeze, produce } from 'immer';
import { describe, expect, it, vi } from 'vitest';
import { asBytes, asText, dataSetIn, joinAloneChars, prepareDataSetText, runRecords } from './dataSetText';
import { normalizeDataSet } from './normalize';
import { largeDataSet } from './testing/largeDataSet';
import type { DataSet } from './types';

const noPause = () => Promise.resolve();
// Bytes as a plain list: the test environment's engine makes typed arrays of two realms.
const utf8 = (text: string) => Array.from(new TextEncoder().encode(text));

describe('dataSetIn as text', () => {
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
  ])('writes what JSON.stringify writes, as text and as its UTF-8 bytes: %s', async (_, set) => {
    expect(await dataSetIn(asText, set, noPause)).toBe(JSON.stringify(set));
    expect(Array.from(await dataSetIn(asBytes, set, noPause))).toEqual(utf8(JSON.stringify(set)));
  });

  it('writes the benchmark set as JSON.stringify does, pausing between runs and not within one', async () => {
    const set = freeze(normalizeDataSet(largeDataSet()), true);
    const pause = vi.fn(() => Promise.resolve());
    expect(await dataSetIn(asText, set, pause, 0)).toBe(JSON.stringify(set));
    // With no budget, a pause after every run of records, and one before the whole is joined.
    const expected = Object.values(set)
      .filter(Array.isArray)
      .reduce((sum: number, records: unknown[]) => sum + Math.ceil(records.length / runRecords), 1);
    expect(pause).toHaveBeenCalledTimes(expected);
    expect(expected).toBeGreaterThan(60);
    pause.mockClear();
    expect(await dataSetIn(asText, set, pause, 60_000)).toBe(JSON.stringify(set));
    expect(pause).toHaveBeenCalledTimes(1);
    pause.mockClear();
    const small = freeze(normalizeDataSet({ clients: [{ id: 'c1', name: 'x'.repeat(joinAloneChars / 2) }] }), true);
    expect(await dataSetIn(asText, small, pause, 60_000)).toBe(JSON.stringify(small));
    expect(pause).not.toHaveBeenCalled();
  });

  it('writes again only the runs of a frozen collection whose records changed', async () => {
    const set = freeze(normalizeDataSet({ entries: Array.from({ length: 4 * runRecords }, (_, i) => ({ id: `e${i}`, note: 'n' })) }), true);
    expect(await dataSetIn(asText, set, noPause)).toBe(JSON.stringify(set));
    const changed = produce(set, (draft: DataSet) => {
      draft.entries[runRecords + 7]!.note = 'changed \u00e9';
      draft.entries.push({ ...draft.entries[0]!, id: 'added' });
    });
    const stringify = vi.spyOn(JSON, 'stringify');
    const text = await dataSetIn(asText, changed, noPause);
    const runsWritten = stringify.mock.calls.filter(([value]) => Array.isArray(value)).length;
    stringify.mockRestore();
    expect(text).toBe(JSON.stringify(changed));
    // The changed run and the new last one; the other three are the last save's text.
    expect(runsWritten).toBe(2);
  });

  it('reads the set as it is when called, whatever replaces it during the pauses', async () => {
    let set = freeze(normalizeDataSet({ entries: Array.from({ length: 600 }, (_, i) => ({ id: `e${i}`, note: 'old' })) }), true);
    const first = set;
    const text = dataSetIn(asText, set, async () => {
      set = produce(set, (draft: DataSet) => {
        draft.entries[0]!.note = 'new';
        draft.entries.push({ ...draft.entries[1]!, id: 'late' });
      });
    }, 0);
    expect(await text).toBe(JSON.stringify(first));
    expect(await dataSetIn(asText, set, noPause)).toBe(JSON.stringify(set));
  });

  it('writes a changed record anew and an unfrozen record as it is now', async () => {
    const set = freeze(normalizeDataSet({ clients: [{ id: 'c1', name: 'A' }, { id: 'c2', name: 'B' }] }), true);
    expect(await dataSetIn(asText, set, noPause)).toBe(JSON.stringify(set));
    const changed = produce(set, (draft: DataSet) => {
      draft.clients[1]!.name = 'B\u00e9';
    });
    expect(changed.clients[0]).toBe(set.clients[0]);
    expect(await dataSetIn(asText, changed, noPause)).toBe(JSON.stringify(changed));
    const loose = { clients: [{ id: 'c1', name: 'A' }] };
    expect(await dataSetIn(asText, loose, noPause)).toBe(JSON.stringify(loose));
    loose.clients[0]!.name = 'Z';
    expect(await dataSetIn(asText, loose, noPause)).toBe(JSON.stringify(loose));
  });
});

// How many runs of records (texts that begin with a record's id) are encoded while `work` runs.
async function runsEncoded(work: () => Promise<unknown>): Promise<number> {
  const encode = vi.spyOn(TextEncoder.prototype, 'encode');
  try {
    await work();
    return encode.mock.calls.filter(([text]) => (text ?? '').startsWith('{"id":')).length;
  } finally {
    encode.mockRestore();
  }
}

describe('dataSetIn as bytes', () => {
  const entries = (count: number, note: (i: number) => string) => Array.from({ length: count }, (_, i) => ({ id: `e${i}`, note: note(i) }));

  it('encodes again only the runs of a frozen collection whose records changed, kept apart from the text', async () => {
    const set = freeze({ entries: entries(4 * runRecords, () => 'n \u00e9') }, true) as unknown as DataSet;
    expect(await runsEncoded(() => prepareDataSetText(set, noPause, () => true, asBytes))).toBe(4);
    let bytes: Uint8Array = new Uint8Array();
    expect(await runsEncoded(async () => {
      bytes = await dataSetIn(asBytes, set, noPause);
    })).toBe(0);
    expect(Array.from(bytes)).toEqual(utf8(JSON.stringify(set)));
    const changed = produce(set, (draft: DataSet) => {
      draft.entries[runRecords + 7]!.note = 'changed \ud83d\ude00';
      draft.entries.push({ ...draft.entries[0]!, id: 'added' });
    });
    // The changed run and the new last one.
    expect(await runsEncoded(async () => {
      bytes = await dataSetIn(asBytes, changed, noPause);
    })).toBe(2);
    expect(Array.from(bytes)).toEqual(utf8(JSON.stringify(changed)));
    // What the bytes kept is not taken for text: the text of the set is written whole.
    expect(await listsWritten(async () => {
      expect(await dataSetIn(asText, changed, noPause)).toBe(JSON.stringify(changed));
    })).toBe(5);
  });

  it.each([
    ['a pair split by nothing at the end of a run', (i: number) => (i === runRecords - 1 ? 'end \ud83d\ude00' : 'x')],
    ['a lone high surrogate ending a run', (i: number) => (i === runRecords - 1 ? 'cut \ud83d' : 'x')],
    ['a lone low surrogate opening the next', (i: number) => (i === runRecords ? '\ude00 rest' : 'x')],
    ['text beyond ASCII on both sides of every edge', (i: number) => (i % runRecords === 0 || i % runRecords === runRecords - 1 ? '\u00e9\u2028\u4e2d' : 'x')],
  ])('writes the bytes of the whole text with %s', async (_, note) => {
    const set = freeze({ entries: entries(3 * runRecords, note) }, true);
    const whole = utf8(JSON.stringify(set));
    expect(Array.from(await dataSetIn(asBytes, set, noPause))).toEqual(whole);
    // Once more from what the first write kept.
    expect(Array.from(await dataSetIn(asBytes, set, noPause))).toEqual(whole);
    expect(new TextDecoder().decode(new Uint8Array(whole))).toBe(JSON.stringify(set));
  });

  it('encodes a set that is not frozen as it is now, keeping nothing of it', async () => {
    const loose = { entries: entries(2 * runRecords, () => 'old') };
    expect(Array.from(await dataSetIn(asBytes, loose, noPause))).toEqual(utf8(JSON.stringify(loose)));
    loose.entries[3]!.note = 'new \u00e9';
    let bytes: Uint8Array = new Uint8Array();
    expect(await runsEncoded(async () => {
      bytes = await dataSetIn(asBytes, loose, noPause);
    })).toBe(2);
    expect(Array.from(bytes)).toEqual(utf8(JSON.stringify(loose)));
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
    expect(await listsWritten(() => prepareDataSetText(set, pause, wanted, asText, 0))).toBe(5);
    // One pause before any work, then one after every run.
    expect(pause).toHaveBeenCalledTimes(6);
    let text = '';
    expect(await listsWritten(async () => {
      text = await dataSetIn(asText, set, noPause);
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
      text = await dataSetIn(asText, changed, noPause);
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
    await prepareDataSetText(set, pause, () => pauses <= pausesWanted, asText, 0);
    expect(pauses).toBe(pausesWanted + 1);
    let text = '';
    expect(await listsWritten(async () => {
      text = await dataSetIn(asText, set, noPause);
    })).toBe(written);
    expect(text).toBe(JSON.stringify(set));
  });

  it('writes nothing ahead for a set that is not frozen, whose records may still change', async () => {
    const loose = { entries: records(2, 'old') };
    expect(await listsWritten(() => prepareDataSetText(loose, noPause, wanted))).toBe(0);
    loose.entries[0]!.note = 'new';
    expect(await dataSetIn(asText, loose, noPause)).toBe(JSON.stringify(loose));
  });
});
