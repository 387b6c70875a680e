// Pure rules of the running timer and its nudges. Times are epoch ms from the local clock;
// "local" days and hours are those of the page's time zone.
import type { EpochMs, Project, RunningTimer, Settings, TimeEntry } from '../model/types';

/** A stop at or under this span tosses the timer instead of logging it. */
export const minLoggedMs = 30_000;
export const tossedToast = 'Under 30s, tossed. Try a bit longer.';
export const pomodoroNudgeMs = 15_000;
export const reminderNudgeMs = 25_000;
export const snoozeMs = 3_600_000;

/** The idle threshold in minutes: absent (or not a number) means 10. */
export function idleMinutesOf(settings: Settings): number {
  const value = settings.idleMinutes;
  return typeof value === 'number' && Number.isFinite(value) ? value : 10;
}

/** The pomodoro length in minutes: absent means 0, which is off. */
export function pomodoroMinutesOf(settings: Settings): number {
  const value = settings.pomodoroMinutes;
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

/** Whether the user has been idle for longer than the threshold. */
export function isIdle(now: EpochMs, lastInputAt: EpochMs, idleMinutes: number): boolean {
  return now - lastInputAt > idleMinutes * 60_000;
}

/** The idle time in whole minutes (nearest) for the notification text. */
export function idleNotice(now: EpochMs, lastInputAt: EpochMs): string {
  return `${Math.round((now - lastInputAt) / 60_000)} min no input — keep or trim?`;
}

/** "Idle 12 min detected —" for a span of a minute or more, else the span in seconds. */
export function idleBarText(now: EpochMs, idleSince: EpochMs): string {
  const span = now - idleSince;
  const shown = span >= 60_000 ? `${Math.floor(span / 60_000)} min` : `${Math.floor(span / 1_000)} s`;
  return `Idle ${shown} detected —`;
}

/** Where "Log up to idle" ends the entry: at the last input, but at least 30 s after the start. */
export function idleTrimmedEnd(timer: RunningTimer, idleSince: EpochMs): EpochMs {
  return Math.max(timer.startedAt + minLoggedMs, idleSince);
}

/**
 * The pomodoro round to announce now, or null. Rounds that passed unseen are announced once,
 * with the latest number.
 */
export function pomodoroRoundDue(
  now: EpochMs,
  startedAt: EpochMs,
  pomodoroMinutes: number,
  lastRound: number,
): number | null {
  if (!(pomodoroMinutes > 0)) return null;
  const round = Math.floor((now - startedAt) / (pomodoroMinutes * 60_000));
  return round > 0 && round > lastRound ? round : null;
}

/** Whether the daily reminder time "HH:MM" has been reached at `at`; malformed is never due. */
export function reminderTimeReached(remindAt: string, at: Date): boolean {
  const match = /^\s*(\d{1,2}):(\d{1,2})\s*$/.exec(remindAt);
  if (!match) return false;
  const hour = Number(match[1]);
  const minute = Number(match[2]);
  const h = at.getHours();
  return h > hour || (h === hour && at.getMinutes() >= minute);
}

/** 20:00 to 06:59 local time: the reminder never shows. */
export function isQuietHour(at: Date): boolean {
  const h = at.getHours();
  return h >= 20 || h < 7;
}

function sameLocalDay(ms: EpochMs, at: Date): boolean {
  const d = new Date(ms);
  return d.getFullYear() === at.getFullYear() && d.getMonth() === at.getMonth() && d.getDate() === at.getDate();
}

export interface ReminderState {
  /** The local day whose reminder was shown, "" when none. */
  dayKey: string;
  snoozeUntil: EpochMs;
}

/**
 * Whether the daily reminder shows at `at`. `today` is the local day text of `at`; the caller
 * has already checked that no timer runs and no nudge shows.
 */
export function reminderDue(
  remindAt: string,
  at: Date,
  today: string,
  state: ReminderState,
  entries: readonly TimeEntry[],
): boolean {
  if (remindAt === '' || at.getTime() < state.snoozeUntil) return false;
  if (state.dayKey === today) return false;
  if (!reminderTimeReached(remindAt, at) || isQuietHour(at)) return false;
  return !entries.some((entry) => sameLocalDay(entry.startedAt, at));
}

/** The first project in collection order that is not archived. */
export function firstActiveProject(projects: readonly Project[]): Project | undefined {
  return projects.find((project) => !project.archived);
}

export function projectName(projects: readonly Project[], id: string): string | undefined {
  return projects.find((project) => project.id === id)?.name;
}

/** The arguments of `update_tray` for a timer, or for none. */
export function trayArgs(timer: RunningTimer | null, projects: readonly Project[]): { running: boolean; label: string } {
  if (!timer) return { running: false, label: '' };
  return { running: true, label: projectName(projects, timer.projectId) ?? 'working' };
}
