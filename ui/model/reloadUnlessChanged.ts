// A fresh copy of the data set from `load_db` that never throws away work. Contract: page
// thread only; needs the native bridge.
import { adoptCompanionRows } from './adoptCompanionRows';
import { invokeNative } from './bridge';
import { splitLoadReply } from './loadGeneration';
import { normalizeDataSet } from './normalize';
import { adoptLoadGeneration, changeCount, getDataSet, replaceDataSet, scheduleSave } from './store';
import type { DataSet } from './types';

/**
 * `replaced`: the reply became the set, `set` (what the file held); `kept`: the set stayed;
 * `failed`: no usable reply.
 */
export type ReloadOutcome = { kind: 'replaced'; set: DataSet } | { kind: 'kept' } | { kind: 'failed' };

export interface ReloadRule {
  /** Whether the caller wants the reply in place of `current` (nothing changed meanwhile). */
  replaceWhen: (reloaded: DataSet, current: DataSet) => boolean;
  /** Whether a replacement schedules the delayed save. */
  save: boolean;
}

/**
 * Loads the set through `load_db`. The reply replaces the set only when nothing changed while
 * it was on its way and `rule.replaceWhen` holds; otherwise the set stays, takes the capture
 * server's new entries from the reply with their projects and clients, and a change made meanwhile is
 * saved again (a save that went out after the request may have lacked the new entries).
 * Either way the set then holds the reply's companion rows, and the store takes its generation.
 * A failed command or an unreadable reply changes nothing.
 */
export async function reloadUnlessChanged(rule: ReloadRule): Promise<ReloadOutcome> {
  const requestedAt = changeCount();
  const requested = getDataSet();
  let reloaded: DataSet;
  let generation: number | null;
  try {
    const reply = splitLoadReply(JSON.parse(await invokeNative('load_db')));
    reloaded = normalizeDataSet(reply.rest);
    generation = reply.generation;
  } catch {
    return { kind: 'failed' };
  }
  const unchanged = changeCount() === requestedAt;
  if (unchanged && rule.replaceWhen(reloaded, getDataSet())) {
    replaceDataSet(reloaded, rule.save);
    adoptLoadGeneration(generation);
    return { kind: 'replaced', set: getDataSet() };
  }
  const adopted = adoptCompanionRows(requested, reloaded);
  adoptLoadGeneration(generation);
  if (!adopted && !unchanged) scheduleSave();
  return { kind: 'kept' };
}
