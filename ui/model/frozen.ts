// Whether a value is frozen, for the caches that keep a result only for values that cannot
// change. The web view's engine answers Object.isFrozen for an array by looking at every
// element (about 10 ms for 30,000 entries, 20 µs for 250 projects), and the views ask once per
// record over whole collections; a frozen value never thaws, so each is looked at only once.
const known = new WeakSet<object>();

// The engine also keeps a frozen list's elements in a slower form: a list of 30,000 entries
// takes about ten times as long to read once it is frozen, and freezing it takes 20-40 ms,
// more than a whole change may take. In the built page a list is therefore only known frozen
// here, which is what isFrozenValue and the Object.isFrozen answered from memory report, and
// nothing changes a list of the set in place. Development builds and the tests freeze lists
// too, so that a change made in place still throws where it is written.
const freezesLists = import.meta.env.DEV;

// Freezes `value` itself as this build freezes it, and remembers it.
function markFrozen(value: object): void {
  if (freezesLists || !Array.isArray(value)) Object.freeze(value);
  known.add(value);
}

/** Object.isFrozen, answered from memory for a value already found frozen. */
export function isFrozenValue(value: object): boolean {
  if (known.has(value)) return true;
  if (!Object.isFrozen(value)) return false;
  known.add(value);
  return true;
}

let answeringFromMemory = false;

/**
 * Makes Object.isFrozen answer from memory for a value known frozen here, for code that asks the
 * engine itself: immer asks whether a list is frozen each time a change copies it, which the web
 * view's engine answers for a list of 30,000 entries by looking at each of them (about 15 ms).
 * Every other value goes to the engine, and the answers stay the engine's: a frozen value never
 * thaws. Once per page; a later call changes nothing.
 */
export function answerIsFrozenFromMemory(): void {
  if (answeringFromMemory) return;
  answeringFromMemory = true;
  const engine = Object.isFrozen;
  Object.isFrozen = (value: unknown): boolean => known.has(value as object) || engine(value);
}

/** Object.freeze of `value` itself (not what it holds; a list as above), remembered, so it is never asked about. */
export function freezeValue<T extends object>(value: T): Readonly<T> {
  markFrozen(value);
  return value;
}

// What stood at the same place before, when it was a record or a list.
function childOf(before: unknown, key: string | number): unknown {
  return typeof before === 'object' && before !== null ? (before as Record<string | number, unknown>)[key] : undefined;
}

// Children go before their parent, so the walk reads each array while the engine still keeps it
// in its fast form.
function freezeNewTree(value: object, before: unknown): void {
  if (value === before || known.has(value)) return;
  if (Array.isArray(value)) {
    for (let i = 0; i < value.length; i++) {
      const item: unknown = value[i];
      if (typeof item === 'object' && item !== null) freezeNewTree(item, childOf(before, i));
    }
  } else {
    const record = value as Record<string, unknown>;
    for (const key in record) {
      const item = record[key];
      if (typeof item === 'object' && item !== null) freezeNewTree(item, childOf(before, key));
    }
  }
  markFrozen(value);
}

/**
 * Deeply freezes `next`, a copy of the deeply frozen `previous` that shares what it did not
 * change, in place, and returns it. Shared values are skipped by identity with what stood at the
 * same place in `previous`, or because they are known frozen, without asking the engine: it
 * answers for a list by looking at every element. Only what the change made is walked.
 */
export function freezeChanges<T extends object>(next: T, previous: T): T {
  freezeNewTree(next, previous);
  return next;
}

/**
 * Freezes a tree of JSON data (plain objects and arrays, as a parse or a structured clone
 * gives) in place and returns it; every value frozen here is known frozen.
 */
export function freezeData<T extends object>(value: T): T {
  freezeNewTree(value, undefined);
  return value;
}
