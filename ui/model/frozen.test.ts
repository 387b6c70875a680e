import { freeze } from 'immer';
import { describe, expect, it } from 'vitest';
import { freezeValue, isFrozenValue } from './frozen';

describe('isFrozenValue', () => {
  it.each([
    ['a frozen array', () => Object.freeze([{ id: 'a' }]), true],
    ['a deeply frozen set', () => freeze({ entries: [{ id: 'a' }] }, true), true],
    ['an empty frozen object', () => Object.freeze({}), true],
    ['a plain array', () => [{ id: 'a' }], false],
    ['a sealed array', () => Object.seal([{ id: 'a' }]), false],
    ['a non-extensible object with a writable key', () => Object.preventExtensions({ id: 'a' }), false],
  ])('answers %s as Object.isFrozen does', (_label, make, expected) => {
    const value = make();
    expect(isFrozenValue(value)).toBe(expected);
    expect(isFrozenValue(value)).toBe(expected);
  });

  it('reads an array frozen after a first answer as frozen', () => {
    const entries = [{ id: 'a' }];
    expect(isFrozenValue(entries)).toBe(false);
    Object.freeze(entries);
    expect(isFrozenValue(entries)).toBe(true);
  });

  it('freezes a value itself, not what it holds, and never asks the engine about it', () => {
    const inner = { id: 'a' };
    const original = Object.isFrozen;
    let asked = 0;
    Object.isFrozen = (value: unknown) => {
      asked += 1;
      return original(value);
    };
    let list: readonly { id: string }[];
    try {
      list = freezeValue([inner]);
      expect(isFrozenValue(list)).toBe(true);
    } finally {
      Object.isFrozen = original;
    }
    expect(asked).toBe(0);
    expect(Object.isFrozen(list)).toBe(true);
    expect(Object.isFrozen(inner)).toBe(false);
  });

  it('asks the engine once for a value found frozen', () => {
    const entries = Object.freeze([{ id: 'a' }, { id: 'b' }]);
    const original = Object.isFrozen;
    let asked = 0;
    Object.isFrozen = (value: unknown) => {
      asked += 1;
      return original(value);
    };
    try {
      for (let i = 0; i < 5; i++) expect(isFrozenValue(entries)).toBe(true);
    } finally {
      Object.isFrozen = original;
    }
    expect(asked).toBe(1);
  });
});
