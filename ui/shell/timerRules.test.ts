import { describe, expect, it } from 'vitest';
import type { Project, TimeEntry } from '../model/types';
import {
  idleBarText,
  idleNotice,
  idleTrimmedEnd,
  isIdle,
  isQuietHour,
  pomodoroRoundDue,
  reminderDue,
  reminderTimeReached,
  trayArgs,
} from './timerRules';

const min = 60_000;
const local = (h: number, m: number, day = 10) => new Date(2026, 5, day, h, m, 0);

describe('idle detection', () => {
  it.each([
    [10 * min, 10, false],
    [10 * min + 1_000, 10, true],
    [3 * min, 2, true],
  ])('%i ms without input with a %i-minute threshold: idle %s', (span, threshold, idle) => {
    expect(isIdle(1_000_000 + span, 1_000_000, threshold)).toBe(idle);
  });

  it('words the notice in rounded minutes and the bar in whole minutes or seconds', () => {
    expect(idleNotice(10 * min + 1_000, 0)).toBe('10 min no input — keep or trim?');
    expect(idleNotice(10 * min + 31_000, 0)).toBe('11 min no input — keep or trim?');
    expect(idleBarText(10 * min + 59_000, 0)).toBe('Idle 10 min detected —');
    expect(idleBarText(59_999, 0)).toBe('Idle 59 s detected —');
  });

  it('ends a trimmed entry at the last input, but never under 30 s after the start', () => {
    const timer = { projectId: 'p', taskId: null, note: '', startedAt: 1_000_000 };
    expect(idleTrimmedEnd(timer, 1_000_000 + 5 * min)).toBe(1_000_000 + 5 * min);
    expect(idleTrimmedEnd(timer, 1_000_000 + 10_000)).toBe(1_030_000);
  });
});

describe('pomodoro rounds', () => {
  it.each([
    // elapsed, minutes, last announced, expected round
    [24 * min, 25, 0, null],
    [25 * min, 25, 0, 1],
    [26 * min, 25, 1, null],
    [50 * min, 25, 1, 2],
    [120 * min, 25, 0, 4], // after a restart only the latest round is announced
    [120 * min, 0, 0, null], // off
  ])('%i ms into a timer of %i-minute rounds after round %i: %s', (elapsed, minutes, last, expected) => {
    expect(pomodoroRoundDue(5_000 + elapsed, 5_000, minutes, last)).toBe(expected);
  });
});

describe('daily reminder', () => {
  const fresh = { dayKey: '', snoozeUntil: 0 };
  const entryAt = (at: Date): TimeEntry => ({
    id: 'e',
    projectId: 'p',
    startedAt: at.getTime(),
    endedAt: at.getTime() + min,
    note: '',
    billable: true,
  });

  it.each([
    ['09:30', 9, 29, false],
    ['09:30', 9, 30, true],
    ['09:30', 10, 0, true],
    ['9:5', 9, 5, true],
    ['nine', 12, 0, false],
    ['', 12, 0, false],
  ])('remindAt %s at %i:%i reached: %s', (remindAt, h, m, reached) => {
    expect(reminderTimeReached(remindAt, local(h, m))).toBe(reached);
  });

  it.each([
    [6, 59, true],
    [7, 0, false],
    [19, 59, false],
    [20, 0, true],
  ])('%i:%i is quiet: %s', (h, m, quiet) => {
    expect(isQuietHour(local(h, m))).toBe(quiet);
  });

  it('is due once the time passed on a day with nothing tracked, outside quiet hours', () => {
    expect(reminderDue('09:30', local(9, 30), '2026-06-10', fresh, [])).toBe(true);
    expect(reminderDue('21:00', local(21, 30), '2026-06-10', fresh, [])).toBe(false);
    expect(reminderDue('09:30', local(9, 40), '2026-06-10', { dayKey: '2026-06-10', snoozeUntil: 0 }, [])).toBe(false);
    expect(reminderDue('09:30', local(9, 40), '2026-06-10', fresh, [entryAt(local(8, 0))])).toBe(false);
    // Yesterday's entry does not count for today.
    expect(reminderDue('09:30', local(9, 40), '2026-06-10', fresh, [entryAt(local(23, 0, 9))])).toBe(true);
  });

  it('waits out a snooze', () => {
    const snoozed = { dayKey: '', snoozeUntil: local(10, 31).getTime() };
    expect(reminderDue('09:30', local(10, 30), '2026-06-10', snoozed, [])).toBe(false);
    expect(reminderDue('09:30', local(10, 31), '2026-06-10', snoozed, [])).toBe(true);
  });
});

describe('tray label', () => {
  const projects: Project[] = [{ id: 'p1', clientId: 'c', name: 'Site', rate: 0, archived: false }];
  it.each([
    [null, { running: false, label: '' }],
    [{ projectId: 'p1', taskId: null, note: '', startedAt: 0 }, { running: true, label: 'Site' }],
    [{ projectId: 'gone', taskId: null, note: '', startedAt: 0 }, { running: true, label: 'working' }],
  ])('%j gives %j', (timer, args) => {
    expect(trayArgs(timer, projects)).toEqual(args);
  });
});
