// Whether a value is frozen, for the caches that keep a result only for values that cannot
// change. The web view's engine answers Object.isFrozen for an array by looking at every
// element (about 10 ms for 30,000 entries, 20 µs for 250 projects), and the views ask once per
// record over whole collections; a frozen value never thaws, so each is looked at only once.
const known = new WeakSet<object>();

/** Object.isFrozen, answered from memory for a value already found frozen. */
export function isFrozenValue(value: object): boolean {
  if (known.has(value)) return true;
  if (!Object.isFrozen(value)) return false;
  known.add(value);
  return true;
}

/** Object.freeze of `value` itself (not what it holds), remembered, so it is never asked about. */
export function freezeValue<T extends object>(value: T): Readonly<T> {
  Object.freeze(value);
  known.add(value);
  return value;
}

function freezeTree(value: object): void {
  if (Array.isArray(value)) {
    for (let i = 0; i < value.length; i++) {
      const item: unknown = value[i];
      if (typeof item === 'object' && item !== null) freezeTree(item);
    }
    Object.freeze(value);
    known.add(value);
    return;
  }
  const record = value as Record<string, unknown>;
  for (const key in record) {
    const item = record[key];
    if (typeof item === 'object' && item !== null) freezeTree(item);
  }
  Object.freeze(record);
}

/**
 * Freezes a tree of JSON data (plain objects and arrays, as a parse or a structured clone
 * gives) in place and returns it. Children go before their parent, so the walk reads each array
 * while the engine still keeps it in its fast form; every array frozen here is known frozen.
 */
export function freezeData<T extends object>(value: T): T {
  freezeTree(value);
  return value;
}
