import { isDraft, original } from 'immer';
import type { RecordId } from './types';
import { isFrozenValue } from './frozen';

interface WithId {
  readonly id: RecordId;
}

// Every id handed out in this page session. Two records made in one change are both
// checked against this before either reaches its collection.
const issued = new Set<RecordId>();

// Ids of a frozen collection never change, so their set is computed once per array.
const idsOfFrozen = new WeakMap<readonly WithId[], ReadonlySet<RecordId>>();

function idsOf(collection: readonly WithId[]): ReadonlySet<RecordId> {
  // Inside a change the collection is a draft: read the untouched original instead of
  // creating a draft for every record. Records added in the change come from newId and
  // are in `issued`.
  const base: readonly WithId[] = isDraft(collection)
    ? (original(collection as WithId[]) ?? [])
    : collection;
  if (!isFrozenValue(base)) return new Set(base.map((r) => r.id));
  let ids = idsOfFrozen.get(base);
  if (!ids) {
    ids = new Set(base.map((r) => r.id));
    idsOfFrozen.set(base, ids);
  }
  return ids;
}

function randomId(): RecordId {
  // The first 8 base-36 digits after the point of a uniform random number.
  return Math.random().toString(36).slice(2, 10);
}

/**
 * A new record id: 8 random base-36 characters (fewer when the random number's base-36 form
 * is shorter), never empty, never one already used in `collection`, never one returned before
 * in this page session.
 */
export function newId(collection: readonly WithId[] = []): RecordId {
  const taken = idsOf(collection);
  for (;;) {
    const id = randomId();
    if (id !== '' && !taken.has(id) && !issued.has(id)) {
      issued.add(id);
      return id;
    }
  }
}
