import { formatDurationHms } from '../model/durations';
import type { Persona } from '../model/personas';
import type { Project, RunningTimer } from '../model/types';
import { projectName } from './timerRules';
import { findView } from './viewTable';

/** The label of a view in the window title: its title label, else the id itself. */
export function viewLabel(view: string, persona: Persona): string {
  return findView(view)?.title(persona) ?? view;
}

/** The document title: the running timer (when one runs), the view's label and the file. */
export function windowTitle(
  view: string,
  persona: Persona,
  running: RunningTimer | null,
  now: number,
  projects: readonly Project[],
): string {
  const label = viewLabel(view, persona);
  const text = running
    ? `● ${formatDurationHms(now - running.startedAt)} — ${projectName(projects, running.projectId) ?? 'working'} — ${label}`
    : label;
  return `${text} — brevlin — timesheet.db`;
}
