import { freeze } from 'immer';
import { describe, expect, it, vi } from 'vitest';
import { answerIsFrozenFromMemory, freezeChanges, freezeData, freezeValue, isFrozenValue } from './frozen';

const engineIsFrozen = Object.isFrozen;

/** How many times `run` asks the engine whether something is frozen. */
function engineChecks(run: () => void): number {
  const original = Object.isFrozen;
  let asked = 0;
  Object.isFrozen = (value: unknown) => {
    asked += 1;
    return original(value);
  };
  try {
    run();
  } finally {
    Object.isFrozen = original;
  }
  return asked;
}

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
    let list: readonly { id: string }[] = [];
    const asked = engineChecks(() => {
      list = freezeValue([inner]);
      expect(isFrozenValue(list)).toBe(true);
    });
    expect(asked).toBe(0);
    expect(Object.isFrozen(list)).toBe(true);
    expect(Object.isFrozen(inner)).toBe(false);
  });

  it('asks the engine once for a value found frozen', () => {
    const entries = Object.freeze([{ id: 'a' }, { id: 'b' }]);
    const asked = engineChecks(() => {
      for (let i = 0; i < 5; i++) expect(isFrozenValue(entries)).toBe(true);
    });
    expect(asked).toBe(1);
  });
});

const parsed = () =>
  JSON.parse('{"entries":[{"id":"a","tags":["x",{"deep":[1]}]},{"id":"b","tags":[]}],"settings":{"runningTimer":null,"nested":{"list":[[1],[2]]}}}') as {
    entries: { id: string; tags: unknown[] }[];
    settings: { runningTimer: null; nested: { list: number[][] } };
  };

describe('freezeData', () => {
  it('freezes every object and array of a parsed tree and returns it', () => {
    const tree = parsed();
    expect(freezeData(tree)).toBe(tree);
    const seen: unknown[] = [];
    const walk = (value: unknown) => {
      if (typeof value !== 'object' || value === null) return;
      seen.push(value);
      Object.values(value).forEach(walk);
    };
    walk(tree);
    expect(seen).toHaveLength(13);
    expect(seen.filter((value) => !Object.isFrozen(value))).toEqual([]);
    expect(() => {
      (tree.entries[0]!.tags as unknown[]).push('y');
    }).toThrow(TypeError);
  });

  it('leaves its arrays known frozen, so no later check asks the engine', () => {
    const tree = freezeData(parsed());
    const asked = engineChecks(() => {
      expect([tree.entries, tree.entries[0]!.tags, tree.settings.nested.list].map(isFrozenValue)).toEqual([true, true, true]);
    });
    expect(asked).toBe(0);
  });
});

describe('freezeChanges', () => {
  type Tree = { entries: { id: string; tags: unknown[] }[]; settings: Record<string, unknown> };
  const previous = (): Tree => freezeData({ entries: [{ id: 'a', tags: ['x'] }, { id: 'b', tags: [] }], settings: { nested: { list: [1] } } });

  it.each<[string, (before: Tree) => { next: Tree; made: object[] }]>([
    [
      'a new value its maker froze only at the top',
      (before) => {
        const inner = { list: [2] };
        const made = Object.freeze({ inner });
        return { next: { ...before, settings: { ...before.settings, made } }, made: [made, inner, inner.list] };
      },
    ],
    [
      'a new record where an old one stood',
      (before) => {
        const tags = ['y'];
        const record = { id: 'c', tags };
        return { next: { ...before, entries: [record, before.entries[1]!] }, made: [record, tags] };
      },
    ],
    [
      'old records moved along by a new one',
      (before) => {
        const record = { id: 'c', tags: [{ deep: [1] }] };
        return { next: { ...before, entries: [record, ...before.entries] }, made: [record, record.tags, record.tags[0]!] };
      },
    ],
  ])('freezes everything %s brings, and keeps the old values', (_label, change) => {
    const before = previous();
    const { next, made } = change(before);
    expect(freezeChanges(next, before)).toBe(next);
    expect(made.filter((value) => !Object.isFrozen(value))).toEqual([]);
    expect(Object.isFrozen(next) && Object.isFrozen(next.entries) && Object.isFrozen(next.settings)).toBe(true);
    expect(before.entries.every((record) => next.entries.includes(record) || record.id === 'a')).toBe(true);
    expect(before).toEqual({ entries: [{ id: 'a', tags: ['x'] }, { id: 'b', tags: [] }], settings: { nested: { list: [1] } } });
  });
});

describe('answerIsFrozenFromMemory', () => {
  const engine = Object.isFrozen;
  answerIsFrozenFromMemory();
  answerIsFrozenFromMemory();

  it.each<[string, () => unknown, boolean]>([
    ['a list frozen here', () => freezeData([{ id: 'a' }]), true],
    ['a record inside a tree frozen here', () => freezeData({ entries: [{ id: 'a' }] }).entries[0], true],
    ['a value frozen by the engine alone', () => Object.freeze([{ id: 'a' }]), true],
    ['a plain list', () => [{ id: 'a' }], false],
    ['a sealed list', () => Object.seal([{ id: 'a' }]), false],
    ['a plain record inside a frozen list', () => Object.freeze([{ id: 'a' }])[0], false],
    ['a number', () => 5, true],
    ['null', () => null, true],
    ['undefined', () => undefined, true],
  ])('answers for %s as the engine does', (_label, make, expected) => {
    const value = make();
    expect(Object.isFrozen(value)).toBe(expected);
    expect(engine(value)).toBe(expected);
  });

  it('answers a list frozen after a first answer as frozen', () => {
    const entries = [{ id: 'a' }];
    expect(Object.isFrozen(entries)).toBe(false);
    freezeValue(entries);
    expect(Object.isFrozen(entries)).toBe(true);
  });
});

describe('in the built page', () => {
  // The module as the build loads it, where a list is only known frozen.
  const built = async () => {
    vi.stubEnv('DEV', false);
    vi.resetModules();
    try {
      return await import('./frozen');
    } finally {
      vi.unstubAllEnvs();
    }
  };

  it('freezes every record of a tree and leaves its lists writable but known frozen', async () => {
    const { freezeData, isFrozenValue } = await built();
    const tree = freezeData(parsed());
    const lists = [tree.entries, tree.entries[0]!.tags, tree.entries[1]!.tags, tree.settings.nested.list, ...tree.settings.nested.list];
    const records = [tree, tree.settings, tree.settings.nested, ...tree.entries, tree.entries[0]!.tags[1] as object];
    expect(lists.map(engineIsFrozen)).toEqual(lists.map(() => false));
    expect(records.map(engineIsFrozen)).toEqual(records.map(() => true));
    const asked = engineChecks(() => {
      expect(lists.map(isFrozenValue)).toEqual(lists.map(() => true));
    });
    expect(asked).toBe(0);
  });

  it('treats the lists a change makes as the records it makes', async () => {
    const { freezeChanges, freezeData, freezeValue, isFrozenValue } = await built();
    const before = freezeData(parsed());
    const record = { id: 'c', tags: ['y'] };
    const next = { ...before, entries: [record, ...before.entries] };
    freezeChanges(next, before);
    expect([next, record].every(engineIsFrozen)).toBe(true);
    expect([next.entries, record.tags].map((list) => [engineIsFrozen(list), isFrozenValue(list)])).toEqual([
      [false, true],
      [false, true],
    ]);
    const list = freezeValue([{ id: 'd' }]);
    expect([engineIsFrozen(list), isFrozenValue(list), engineIsFrozen(list[0])]).toEqual([false, true, false]);
  });

  it('answers Object.isFrozen from memory for a list known frozen', async () => {
    const { answerIsFrozenFromMemory, freezeData } = await built();
    const patched = Object.isFrozen;
    try {
      answerIsFrozenFromMemory();
      const tree = freezeData(parsed());
      expect([tree.entries, tree.entries[0]!.tags].map((list) => Object.isFrozen(list))).toEqual([true, true]);
      expect(Object.isFrozen([{ id: 'a' }])).toBe(false);
    } finally {
      Object.isFrozen = patched;
    }
  });
});
