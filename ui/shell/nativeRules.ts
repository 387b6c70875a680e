// Pure decisions for what arrives from outside the page: menu choices, the tray toggle, the
// command-line poll, budget alerts and the restore note.
import type { BudgetAlert } from '../model/budget';
import { roundHalfUp } from '../model/decimal';
import type { Project } from '../model/types';
import { firstActiveProject } from './timerRules';

export type MenuAction = { go: string } | { help: true } | null;

const menuViews: Record<string, string> = {
  new_entry: 'today',
  new_invoice: 'builder',
  go_today: 'today',
  go_timesheet: 'timesheet',
  go_entries: 'entries',
  go_clients: 'clients',
  go_invoices: 'invoices',
  go_invoices_m: 'invoices',
  go_reports: 'reports',
};

/** What a menu item id does; null for ids the page does not handle (e.g. "tray_status"). */
export function menuAction(payload: unknown): MenuAction {
  const id = String(payload);
  if (id === 'open_help') return { help: true };
  return Object.hasOwn(menuViews, id) ? { go: menuViews[id]! } : null;
}

export const trayNoProjectToast = 'Add a client and project first. Then the tray can start a timer.';

export type TimerCommand =
  | { stop: true }
  | { start: { projectId: string; note: string }; toast?: string }
  | { toast: string }
  | null;

/** What the tray toggle does given whether a timer is on screen. */
export function trayToggleAction(running: boolean, projects: readonly Project[]): TimerCommand {
  if (running) return { stop: true };
  const project = firstActiveProject(projects);
  return project ? { start: { projectId: project.id, note: '' } } : { toast: trayNoProjectToast };
}

/** What one pending command of the capture server's poll does. */
export function cliCommandAction(pending: unknown, running: boolean, projects: readonly Project[]): TimerCommand {
  if (typeof pending !== 'object' || pending === null) return null;
  const { cmd, projectName } = pending as { cmd?: unknown; projectName?: unknown };
  if (cmd === 'stop') return running ? { stop: true } : { toast: 'No timer to stop' };
  if (cmd !== 'start') return null;
  const name = projectName === undefined || projectName === null ? '' : String(projectName);
  const wanted = name.toLowerCase();
  const project = projects.find((p) => String(p.name).toLowerCase() === wanted) ?? firstActiveProject(projects);
  if (running) return { toast: 'Already running. Stop first, then start.' };
  if (!project) return { toast: `No project called "${name}"` };
  return { start: { projectId: project.id, note: `via CLI: ${name}` }, toast: `Started ${project.name} (from CLI)` };
}

/** The toast of one budget alert. */
export function budgetAlertToast(alert: BudgetAlert): string {
  const hrs = roundHalfUp(alert.hrs, 1).toFixed(1);
  return alert.rung >= 100
    ? `⚠️ ${alert.name} hit ${alert.pct}% (${hrs}/${alert.budgetHours}h), over budget`
    : `${alert.name}: ${alert.pct}% of ${alert.budgetHours}h (${hrs}h)`;
}

/** The activity detail of a restore note ("brevlin-backup-<s>.db" gives the seconds). */
export function restoreNoteDetail(note: string): string {
  return `Restored from backup ${note.replace(/^brevlin-backup-/, '').replace(/\.db$/, '')}`;
}

/** The text of a rejected mail: the value when it is a text, else its message, else "SMTP error". */
export function rejectionText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error && error.message) return error.message;
  if (typeof error === 'object' && error !== null && typeof (error as { message?: unknown }).message === 'string') {
    return (error as { message: string }).message;
  }
  return 'SMTP error';
}
