import { describe, expect, it } from 'vitest';
import type { Project } from '../model/types';
import {
  budgetAlertToast,
  cliCommandAction,
  menuAction,
  rejectionText,
  restoreNoteDetail,
  trayNoProjectToast,
  trayToggleAction,
} from './nativeRules';

const project = (id: string, name: string, archived = false): Project => ({
  id,
  clientId: 'c',
  name,
  rate: 0,
  archived,
});

describe('menu events', () => {
  it.each([
    ['new_entry', { go: 'today' }],
    ['new_invoice', { go: 'builder' }],
    ['go_timesheet', { go: 'timesheet' }],
    ['go_invoices_m', { go: 'invoices' }],
    ['go_reports', { go: 'reports' }],
    ['open_help', { help: true }],
    ['tray_status', null],
    ['toString', null],
  ])('%s -> %j', (payload, action) => {
    expect(menuAction(payload)).toEqual(action);
  });
});

describe('tray toggle', () => {
  it('stops a running timer, else starts the first active project, else explains', () => {
    expect(trayToggleAction(true, [project('a', 'A')])).toEqual({ stop: true });
    expect(trayToggleAction(false, [project('a', 'A', true), project('b', 'B')])).toEqual({
      start: { projectId: 'b', note: '' },
    });
    expect(trayToggleAction(false, [project('a', 'A', true)])).toEqual({ toast: trayNoProjectToast });
  });
});

describe('command-line poll', () => {
  const projects = [project('old', 'Old', true), project('acme', 'ACME'), project('site', 'Site')];
  it.each([
    [{ cmd: 'start', projectName: 'acme' }, false, { start: { projectId: 'acme', note: 'via CLI: acme' }, toast: 'Started ACME (from CLI)' }],
    [{ cmd: 'start', projectName: 'old' }, false, { start: { projectId: 'old', note: 'via CLI: old' }, toast: 'Started Old (from CLI)' }],
    [{ cmd: 'start', projectName: 'nope' }, false, { start: { projectId: 'acme', note: 'via CLI: nope' }, toast: 'Started ACME (from CLI)' }],
    [{ cmd: 'start', projectName: 'ACME' }, true, { toast: 'Already running. Stop first, then start.' }],
    [{ cmd: 'stop' }, true, { stop: true }],
    [{ cmd: 'stop' }, false, { toast: 'No timer to stop' }],
    [{ cmd: 'unknown' }, false, null],
    ['garbage', false, null],
  ])('%j with a timer %s', (pending, running, action) => {
    expect(cliCommandAction(pending, running, projects)).toEqual(action);
  });

  it('names the missing project in quotation marks when there is nothing to start', () => {
    expect(cliCommandAction({ cmd: 'start', projectName: 'x' }, false, [])).toEqual({ toast: 'No project called "x"' });
    expect(cliCommandAction({ cmd: 'start' }, false, [])).toEqual({ toast: 'No project called ""' });
  });
});

describe('budget alert toasts', () => {
  it.each([
    [{ rung: 80, pct: 80, hrs: 8, budgetHours: 10 }, 'Site: 80% of 10h (8.0h)'],
    [{ rung: 100, pct: 102, hrs: 10.2, budgetHours: 10 }, '⚠️ Site hit 102% (10.2/10h), over budget'],
    [{ rung: 75, pct: 76, hrs: 7.65, budgetHours: 10 }, 'Site: 76% of 10h (7.7h)'],
  ])('%j', (alert, text) => {
    expect(budgetAlertToast({ projectId: 'p', name: 'Site', ...alert })).toBe(text);
  });
});

describe('small texts', () => {
  it('logs a restore note by the seconds of its backup file', () => {
    expect(restoreNoteDetail('brevlin-backup-1760000000.db')).toBe('Restored from backup 1760000000');
    expect(restoreNoteDetail('manual.db')).toBe('Restored from backup manual');
  });

  it.each([
    ['Set the SMTP host first', 'Set the SMTP host first'],
    [new Error('timed out'), 'timed out'],
    [{ message: 'boom' }, 'boom'],
    [42, 'SMTP error'],
  ])('the rejection %j reads %s', (error, text) => {
    expect(rejectionText(error)).toBe(text);
  });
});
