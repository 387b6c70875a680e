// Budget alerts: toasts for every rung crossed, the map of announced rungs kept natively, and
// optional alert mails. Contract: page thread only; mails of one check go out one at a time.
import { logActivity } from '../model/activity';
import { hasNativeBridge, invokeNative } from '../model/bridge';
import {
  budgetAlertBody,
  budgetAlertSubject,
  budgetAlerts,
  updateBudgetNotified,
  type BudgetMap,
} from '../model/budget';
import { mutateDataSet } from '../model/store';
import { showToast } from '../model/toast';
import type { Project, TimeEntry } from '../model/types';
import { budgetAlertToast, rejectionText } from './nativeRules';

/** The native settings as `backup_info` gave them; only these two keys are read here. */
export interface MetaSnapshot {
  emailEnabled?: unknown;
  budgetNotified?: unknown;
}

export interface BudgetAlertState {
  /** Null until `backup_info` answered (with the bridge). */
  meta: MetaSnapshot | null;
  map: BudgetMap;
}

/** Parses the `backup_info` reply (the native settings at its top level); anything unreadable gives an empty snapshot. */
export function metaFromBackupInfo(reply: unknown): MetaSnapshot {
  try {
    const parsed: unknown = typeof reply === 'string' ? JSON.parse(reply) : reply;
    if (typeof parsed !== 'object' || parsed === null) return {};
    return parsed as MetaSnapshot;
  } catch {
    return {};
  }
}

/** Runs one check against the current entries and projects; updates `state.map`. */
export async function fireBudgetAlerts(
  state: BudgetAlertState,
  projects: readonly Project[],
  entries: readonly TimeEntry[],
): Promise<void> {
  const native = hasNativeBridge();
  if (native && state.meta === null) return;
  const alerts = budgetAlerts(projects, entries, state.map);
  if (alerts.length === 0) return;
  for (const alert of alerts) showToast(budgetAlertToast(alert));
  state.map = updateBudgetNotified(projects, entries, state.map, alerts);
  if (!native) return;
  invokeNative('save_meta', { data: JSON.stringify({ budgetNotified: state.map }) }).catch(() => undefined);
  if (state.meta?.emailEnabled !== true) return;
  for (const alert of alerts) {
    const subject = budgetAlertSubject(alert);
    try {
      await invokeNative('send_email', { subject, body: budgetAlertBody(alert) });
      mutateDataSet((db) => {
        logActivity(db, 'email', `Budget alert emailed — ${subject}`);
      });
    } catch (error) {
      mutateDataSet((db) => {
        logActivity(db, 'email', `Budget alert failed to send — ${subject} (${rejectionText(error)})`);
      });
    }
  }
}

/** The announced-rung map carried by a snapshot, or null when it carries none. */
export function budgetMapOf(meta: MetaSnapshot): BudgetMap | null {
  const map = meta.budgetNotified;
  return typeof map === 'object' && map !== null && !Array.isArray(map) && Object.keys(map).length > 0
    ? (map as BudgetMap)
    : null;
}
