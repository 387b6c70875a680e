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
