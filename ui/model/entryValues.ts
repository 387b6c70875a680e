// The money value of each entry, remembered per entry record. Views sum the values of tens of
// thousands of entries; a change touches few of them, so values are reused while the projects
// (their rates) and the billing step stay the same.
import { entryValue, roundingStepMinutes } from './rates';
import type { Amount, DataSet, Project, TimeEntry } from './types';
import { isFrozenValue } from './frozen';

const caches = new WeakMap<readonly Project[], { step: number; values: WeakMap<TimeEntry, Amount> }>();

/** `entryValue`, from the cache when the projects array and the entry are frozen. */
export function cachedEntryValue(db: DataSet, entry: TimeEntry): Amount {
  if (!isFrozenValue(db.projects) || !isFrozenValue(entry)) return entryValue(db, entry);
  const step = roundingStepMinutes(db);
  let cache = caches.get(db.projects);
  if (!cache || cache.step !== step) {
    cache = { step, values: new WeakMap() };
    caches.set(db.projects, cache);
  }
  let value = cache.values.get(entry);
  if (value === undefined) {
    value = entryValue(db, entry);
    cache.values.set(entry, value);
  }
  return value;
}
