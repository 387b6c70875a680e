import { describe, expect, it } from 'vitest';
import { normalizeChange, normalizeDataSet } from './normalize';
import { collectionNames } from './types';

describe('normalizeDataSet', () => {
  it.each([[null], [undefined], [42], ['text'], [[1, 2]]])('%j gives the default set', (given) => {
    const db = normalizeDataSet(given);
    expect(Object.keys(db)).toEqual([...collectionNames, 'settings']);
    expect(db.settings.currency).toBe('₹');
  });

  it('keeps unknown keys after the default ones and replaces collections that are not arrays', () => {
    const db = normalizeDataSet({ zeta: 1, entries: { not: 'an array' }, settings: null, clients: [{ id: 'c' }] });
    expect(Object.keys(db)).toEqual([...collectionNames, 'settings', 'zeta']);
    expect(db.entries).toEqual([]);
    expect(db.clients).toEqual([{ id: 'c' }]);
    expect(db.settings.taxRate).toBe(18);
  });

  it('drops entries of a collection that are not records, keeping the rest in order', () => {
    const db = normalizeDataSet({ invoices: [null, { id: 'a' }, 5, 'x', [], { id: 'b' }], clients: [{ id: 'c' }] });
    expect(db.invoices).toEqual([{ id: 'a' }, { id: 'b' }]);
    expect(db.clients).toEqual([{ id: 'c' }]);
  });

  it('keeps a stored null and lays stored settings over the defaults', () => {
    const db = normalizeDataSet({ settings: { runningTimer: null, taxRate: 5, custom: 'x' } });
    expect(db.settings).toMatchObject({ runningTimer: null, taxRate: 5, custom: 'x', dueDays: 30 });
  });
});

describe('normalizeChange', () => {
  it('returns the changed set itself when what changed is already normal', () => {
    const before = normalizeDataSet({});
    const after = { ...before, clients: [] };
    expect(normalizeChange(before, after)).toBe(after);
  });

  it('repairs a replaced collection or settings object and nothing else', () => {
    const before = normalizeDataSet({});
    const broken = { ...before, tasks: 'oops', settings: { currency: '$' } } as unknown as typeof before;
    const fixed = normalizeChange(before, broken);
    expect(fixed.tasks).toEqual([]);
    expect(fixed.settings).toMatchObject({ currency: '$', taxRate: 18 });
    expect(fixed.entries).toBe(before.entries);
  });
});
