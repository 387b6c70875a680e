import { produce } from 'immer';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { newId } from './ids';

afterEach(() => {
  vi.restoreAllMocks();
});

// Random numbers whose base-36 digits after the point start with the given text.
const randomFor = (digits: string) => (Number.parseInt(digits, 36) + 0.5) / 36 ** digits.length;

describe('newId', () => {
  it('gives 8 base-36 characters', () => {
    expect(newId()).toMatch(/^[0-9a-z]{8}$/);
  });

  it('skips ids already in the collection and ids handed out before', () => {
    const values = ['taken001', 'taken001', 'fresh001', 'fresh001', 'fresh002'].map(randomFor);
    vi.spyOn(Math, 'random').mockImplementation(() => values.shift() ?? 0.5);
    const taken = newId([]);
    expect(taken).toBe('taken001');
    expect(newId([{ id: 'fresh001' }])).toBe('fresh002');
  });

  it('never gives an empty id', () => {
    const values = [0, randomFor('okokokok')];
    vi.spyOn(Math, 'random').mockImplementation(() => values.shift() ?? 0.5);
    expect(newId()).toBe('okokokok');
  });

  it('checks a draft collection inside a change against its records', () => {
    const values = ['inside01', 'other001'].map(randomFor);
    vi.spyOn(Math, 'random').mockImplementation(() => values.shift() ?? 0.5);
    const base: readonly { id: string }[] = Object.freeze([Object.freeze({ id: 'inside01' })]);
    const next = produce(base, (draft) => {
      draft.push({ id: newId(draft) });
    });
    expect(next.map((r) => r.id)).toEqual(['inside01', 'other001']);
  });
});
