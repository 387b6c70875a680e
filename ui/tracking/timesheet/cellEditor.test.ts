import { describe, expect, it } from 'vitest';
import { dataSet, project } from '../../model/testing/builders';
import { lockedDateToast } from '../manualEntry';
import { cellEditorEntry } from './cellEditor';

describe('cellEditorEntry', () => {
  // Far from the clock changes of both test time zones.
  const now = new Date(2024, 1, 20, 10, 0).getTime();
  const db = dataSet({ projects: [project({ id: 'p1' })], settings: { ...dataSet().settings, lockAfterDays: 7 } });

  // Time logged inside the lock period could never be changed or removed again.
  it.each([
    [new Date(2024, 0, 20).getTime(), { error: lockedDateToast(7) }],
    [new Date(2024, 1, 14).getTime(), { hours: 3 }],
  ])('on the day %s gives %o', (date, result) => {
    expect(cellEditorEntry(db, { date, projectId: 'p1', taskId: 't1' }, '3', '', now)).toMatchObject(result);
  });
});
