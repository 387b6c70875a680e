import { describe, expect, it } from 'vitest';
import { personaBySlug } from '../model/personas';
import type { Project } from '../model/types';
import { windowTitle } from './windowTitle';

const general = personaBySlug('general');
const construction = personaBySlug('construction');
const projects: Project[] = [{ id: 'p1', clientId: 'c', name: 'Site', rate: 0, archived: false }];
const timer = (projectId: string) => ({ projectId, taskId: null, note: '', startedAt: 1_000_000 });

describe('window title', () => {
  it.each([
    ['timeline', general, null, 'Timeline — brevlin — timesheet.db'],
    ['nonsense', general, null, 'nonsense — brevlin — timesheet.db'],
    ['clients', construction, null, 'Clients & Jobs — brevlin — timesheet.db'],
    ['expenses', construction, null, 'Materials — brevlin — timesheet.db'],
    ['builder', general, null, 'New Invoice — brevlin — timesheet.db'],
    ['builder-est', construction, null, 'New quote — brevlin — timesheet.db'],
    ['today', general, timer('gone'), '● 0:05:12 — working — Today — brevlin — timesheet.db'],
    ['entries', general, timer('p1'), '● 0:05:12 — Site — Time Entries — brevlin — timesheet.db'],
  ])('%s (%s) with timer %j', (view, persona, running, title) => {
    expect(windowTitle(view, persona, running, 1_000_000 + 312_000, projects)).toBe(title);
  });
});
