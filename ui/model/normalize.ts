import { defaultDataSet, defaultSettings } from './defaults';
import { withInvoiceCounter } from './invoiceCounter';
import { collectionNames, type DataSet, type Settings } from './types';

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function normalizeSettings(given: unknown): Settings {
  // A stored null stays null; only absent keys fall back to the defaults.
  return isObject(given) ? { ...defaultSettings(), ...given } : defaultSettings();
}

function hasEveryDefaultKey(settings: unknown): boolean {
  return isObject(settings) && Object.keys(defaultSettings()).every((key) => key in settings);
}

/**
 * A complete data set built from any value: the default keys first, then every key of the
 * given object (unknown ones included), settings laid over the default settings, and every
 * collection that is not an array replaced by an empty one; an invoice counter that is not a
 * whole number of at least 1 continues after the highest invoice number with the current
 * prefix. The given value is not changed; its records are shared with the result.
 */
export function normalizeDataSet(given: unknown): DataSet {
  const db: DataSet = { ...defaultDataSet(), ...(isObject(given) ? given : {}) };
  db.settings = normalizeSettings(db.settings);
  for (const name of collectionNames) {
    const records: unknown = db[name];
    if (!Array.isArray(records)) {
      db[name] = [];
    } else if (!records.every(isObject)) {
      // A stored copy edited by hand can hold nulls or numbers where records belong; every
      // view reads fields of each record, so they are dropped here rather than crash a view.
      (db as unknown as Record<string, unknown[]>)[name] = records.filter(isObject);
    }
  }
  db.settings = withInvoiceCounter(db.settings, db.invoices);
  return db;
}

/**
 * Normalises the result of a change to `previous`, looking only at what the change replaced:
 * a collection or settings object that is still the previous one is already normal. This keeps
 * a change to one record from re-walking the whole set. What it returns is not frozen here: the
 * caller freezes the new set.
 */
export function normalizeChange(previous: DataSet, next: DataSet): DataSet {
  let changed = false;
  const fixed: Partial<Record<string, unknown>> = {};
  for (const name of collectionNames) {
    if (next[name] !== previous[name] && !Array.isArray(next[name])) {
      fixed[name] = [];
      changed = true;
    }
  }
  if (next.settings !== previous.settings) {
    const settings = hasEveryDefaultKey(next.settings) ? next.settings : normalizeSettings(next.settings);
    const invoices = (fixed.invoices ?? next.invoices) as DataSet['invoices'];
    const counted = withInvoiceCounter(settings, invoices);
    if (counted !== next.settings) {
      fixed.settings = counted;
      changed = true;
    }
  }
  return changed ? ({ ...next, ...fixed } as DataSet) : next;
}
