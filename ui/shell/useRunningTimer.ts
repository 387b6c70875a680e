// The one running timer of the application and the one-second tick that drives the idle
// prompt, pomodoro rounds and the daily reminder. Contract: page thread only; listeners that
// are registered once read the refs, which always hold the current values.
import { useCallback, useEffect, useRef, useState } from 'react';
import { hasNativeBridge, invokeNative } from '../model/bridge';
import { toDayString } from '../model/days';
import { formatDurationHm } from '../model/durations';
import { newId } from '../model/ids';
import { getDataSet, mutateDataSet, saveNow } from '../model/store';
import { showToast } from '../model/toast';
import type { DataSet, EpochMs, RunningTimer, Settings } from '../model/types';
import type { Nudge } from './NudgeBar';
import { notifyUser, requestNotificationPermission } from './notify';
import {
  firstActiveProject,
  idleMinutesOf,
  idleNotice,
  idleTrimmedEnd,
  isIdle,
  minLoggedMs,
  pomodoroMinutesOf,
  pomodoroNudgeMs,
  pomodoroRoundDue,
  projectName,
  reminderDue,
  reminderNudgeMs,
  snoozeMs,
  tossedToast,
  trayArgs,
} from './timerRules';

export interface RunningTimerApi {
  running: RunningTimer | null;
  now: EpochMs;
  /** When the user went idle, while the idle prompt is open; else null. */
  idleSince: EpochMs | null;
  nudge: Nudge | null;
  startTimer: (projectId: string, taskId?: string | null, note?: string) => void;
  stopTimer: () => void;
  logUpToIdle: () => void;
  keepRunning: () => void;
  closeNudge: () => void;
  /** True while a timer is on screen (for listeners registered once). */
  isRunning: () => boolean;
}

function removeSavedTimer(db: DataSet): void {
  delete (db.settings as Partial<Settings>).runningTimer;
}

/** Appends the entry of a finished timer, removes the saved timer, saves at once and toasts. */
export function logRunningTimer(timer: RunningTimer, end: EpochMs, idleTrimmed = false): void {
  const name = projectName(getDataSet().projects, timer.projectId);
  mutateDataSet((db) => {
    db.entries.push({
      id: newId(db.entries),
      projectId: timer.projectId,
      taskId: timer.taskId ?? null,
      startedAt: timer.startedAt,
      endedAt: end,
      note: timer.note ?? '',
      tags: [],
      billable: true,
      invoicedId: null,
    });
    removeSavedTimer(db);
  });
  void saveNow();
  showToast(
    `Logged ${formatDurationHm(end - timer.startedAt)}${idleTrimmed ? ' (idle-trimmed)' : ''} to ${name ?? 'project'}.`,
  );
}

function syncTray(timer: RunningTimer | null): void {
  if (!hasNativeBridge()) return;
  invokeNative('update_tray', trayArgs(timer, getDataSet().projects)).catch(() => undefined);
}

/**
 * The timer state of the root. Its effects, in this order: the start-up restore (once `loaded`
 * is true), the notification permission, the tick with the input tracking, the tray sync.
 */
export function useRunningTimer(loaded: boolean, settings: Settings) {
  const [running, setRunningState] = useState<RunningTimer | null>(null);
  const [now, setNowState] = useState<EpochMs>(() => Date.now());
  const [idleSince, setIdleState] = useState<EpochMs | null>(null);
  const [nudge, setNudgeState] = useState<Nudge | null>(null);

  const runningRef = useRef<RunningTimer | null>(null);
  const nowRef = useRef<EpochMs>(now);
  const idleRef = useRef<EpochMs | null>(null);
  const nudgeRef = useRef<Nudge | null>(null);
  const lastInputAt = useRef<EpochMs>(Date.now());
  const pomodoroRound = useRef(0);
  const reminder = useRef({ dayKey: '', snoozeUntil: 0 });
  const nudgeTimers = useRef(new Set<ReturnType<typeof setTimeout>>());

  // Each setter updates its ref at once, so two commands in one tick see each other.
  const setRunning = (timer: RunningTimer | null) => {
    runningRef.current = timer;
    setRunningState(timer);
  };
  const setNow = (at: EpochMs) => {
    nowRef.current = at;
    setNowState(at);
  };
  const setIdle = (at: EpochMs | null) => {
    idleRef.current = at;
    setIdleState(at);
  };
  const setNudge = (next: Nudge | null) => {
    nudgeRef.current = next;
    setNudgeState(next);
  };
  const closeNudgeLater = (ms: number, marker: string) => {
    const timer = setTimeout(() => {
      nudgeTimers.current.delete(timer);
      if (nudgeRef.current?.msg.includes(marker)) setNudge(null);
    }, ms);
    nudgeTimers.current.add(timer);
  };

  const startTimer = useCallback((projectId: string, taskId: string | null = null, note = '') => {
    const startedAt = Date.now();
    const timer: RunningTimer = { projectId, taskId, note, startedAt };
    mutateDataSet((db) => {
      db.settings.runningTimer = timer;
    });
    pomodoroRound.current = 0;
    setRunning(timer);
    setNow(startedAt);
    setIdle(null);
    // Starting is activity: a timer started from the tray, the shortcut or the command line
    // while the window had no input must not raise the idle prompt at once.
    lastInputAt.current = startedAt;
    void saveNow();
  }, []);

  const endOnScreen = () => {
    pomodoroRound.current = 0;
    setRunning(null);
    setIdle(null);
  };

  const stopTimer = useCallback(() => {
    const timer = runningRef.current;
    if (!timer) return;
    if (nowRef.current - timer.startedAt > minLoggedMs) {
      logRunningTimer(timer, Date.now());
    } else {
      mutateDataSet(removeSavedTimer);
      void saveNow();
      showToast(tossedToast);
    }
    endOnScreen();
  }, []);

  const logUpToIdle = useCallback(() => {
    const timer = runningRef.current;
    const since = idleRef.current;
    if (!timer || since === null) return;
    logRunningTimer(timer, idleTrimmedEnd(timer, since), true);
    endOnScreen();
    lastInputAt.current = Date.now();
  }, []);

  const keepRunning = useCallback(() => {
    lastInputAt.current = Date.now();
    setIdle(null);
  }, []);

  const closeNudge = useCallback(() => setNudge(null), []);

  // Start-up restore: the saved timer comes back on screen when its project still exists.
  useEffect(() => {
    if (!loaded) return;
    const saved = getDataSet().settings.runningTimer;
    if (saved && !runningRef.current && getDataSet().projects.some((p) => p.id === saved.projectId)) {
      setRunning(saved);
    }
  }, [loaded]);

  useEffect(() => {
    requestNotificationPermission();
  }, []);

  useEffect(() => {
    const onInput = () => {
      lastInputAt.current = Date.now();
    };
    const tick = () => {
      const at = Date.now();
      setNow(at);
      const current = getDataSet();
      const timer = runningRef.current;
      if (timer) {
        if (idleRef.current === null && isIdle(at, lastInputAt.current, idleMinutesOf(current.settings))) {
          setIdle(lastInputAt.current);
          notifyUser('Idle?', idleNotice(at, lastInputAt.current));
        }
        const minutes = pomodoroMinutesOf(current.settings);
        const round = pomodoroRoundDue(at, timer.startedAt, minutes, pomodoroRound.current);
        if (round !== null) {
          pomodoroRound.current = round;
          notifyUser(`Pomodoro — ${minutes} min`, `Round ${round} done. Break?`);
          setNudge({
            msg: `${minutes} min — round ${round}. Break?`,
            actions: [
              { label: 'Continue', onClick: () => setNudge(null) },
              { label: 'Take break', onClick: () => setNudge(null), primary: true },
            ],
          });
          closeNudgeLater(pomodoroNudgeMs, `round ${round}`);
        }
      }
      const remindAt = typeof current.settings.remindAt === 'string' ? current.settings.remindAt : '';
      const today = toDayString(at);
      if (
        !timer &&
        nudgeRef.current === null &&
        reminderDue(remindAt, new Date(at), today, reminder.current, current.entries)
      ) {
        reminder.current.dayKey = today;
        notifyUser('Nothing tracked yet', 'Start a timer? Your future self will thank you.');
        setNudge({
          msg: 'Nothing yet today. Start a timer?',
          actions: [
            {
              label: 'Snooze 1h',
              onClick: () => {
                reminder.current = { dayKey: '', snoozeUntil: Date.now() + snoozeMs };
                setNudge(null);
              },
            },
            { label: 'Dismiss today', onClick: () => setNudge(null) },
            {
              label: 'Start timer',
              primary: true,
              onClick: () => {
                if (!runningRef.current) {
                  const project = firstActiveProject(getDataSet().projects);
                  if (project) startTimer(project.id, null, '');
                  else showToast('Add a project first, then start.');
                }
                setNudge(null);
              },
            },
          ],
        });
        closeNudgeLater(reminderNudgeMs, 'Nothing yet');
      }
    };
    const interval = setInterval(tick, 1_000);
    window.addEventListener('mousemove', onInput);
    window.addEventListener('keydown', onInput);
    window.addEventListener('click', onInput);
    return () => {
      clearInterval(interval);
      window.removeEventListener('mousemove', onInput);
      window.removeEventListener('keydown', onInput);
      window.removeEventListener('click', onInput);
    };
  }, [running, idleSince, settings, startTimer]);

  useEffect(() => {
    const timers = nudgeTimers.current;
    return () => {
      for (const timer of timers) clearTimeout(timer);
      timers.clear();
    };
  }, []);

  // Tray sync, also at mount with no timer.
  useEffect(() => {
    syncTray(running);
  }, [running]);

  const api: RunningTimerApi = {
    running,
    now,
    idleSince,
    nudge,
    startTimer,
    stopTimer,
    logUpToIdle,
    keepRunning,
    closeNudge,
    isRunning: () => runningRef.current !== null,
  };
  return api;
}
