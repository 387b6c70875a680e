import { produce } from 'immer';
import { describe, expect, it } from 'vitest';
import { client, dataSet, project } from '../model/testing/builders';
import { projectFromTemplate, saveProjectAsTemplate } from './templates';

const now = new Date(2026, 5, 15, 12).getTime();

describe('templates', () => {
  it('saves the unarchived tasks and makes a copy for the first client from the chip', () => {
    const source = project({ id: 'p1', clientId: 'c2', name: 'Site', rate: 75, budgetHours: 40 });
    const db = dataSet({
      clients: [client({ id: 'c1' }), client({ id: 'c2' })],
      projects: [source],
      tasks: [
        { id: 't1', projectId: 'p1', name: 'Design', archived: true },
        { id: 't2', projectId: 'p1', name: 'Build', archived: false },
        { id: 't3', projectId: 'other', name: 'Other', archived: false },
      ],
    });
    const saved = produce(db, (d) => {
      saveProjectAsTemplate(d, source);
      saveProjectAsTemplate(d, source);
    });
    expect(saved.templates).toHaveLength(2);
    expect(saved.templates[0]).toMatchObject({ name: 'Site', rate: 75, budgetHours: 40, tasks: ['Build'] });
    expect(saved.templates[0]!.id).not.toBe(saved.templates[1]!.id);

    let id: string | null = null;
    const made = produce(saved, (d) => {
      id = projectFromTemplate(d, saved.templates[0]!, now);
    });
    const copy = made.projects.find((p) => p.id === id)!;
    expect(copy).toMatchObject({ name: 'Site (copy)', clientId: 'c1', rate: 75, budgetHours: 40, archived: false });
    expect(copy.rateHistory).toEqual([{ from: '2026-06-15', rate: 75 }]);
    expect(made.tasks.filter((t) => t.projectId === id).map((t) => t.name)).toEqual(['Build']);
  });

  it('makes nothing without a client', () => {
    const db = dataSet({ templates: [{ id: 'tp', name: 'X', rate: 1, tasks: ['a'] }] });
    let id: string | null = 'unset';
    const after = produce(db, (d) => {
      id = projectFromTemplate(d, db.templates[0]!, now);
    });
    expect(id).toBeNull();
    expect(after.projects).toEqual([]);
    expect(after.tasks).toEqual([]);
  });
});
