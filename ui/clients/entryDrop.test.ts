import { produce } from 'immer';
import { describe, expect, it } from 'vitest';
import { dataSet, entry, project } from '../model/testing/builders';
import { dropEntryOnProject } from './entryDrop';

const now = new Date(2026, 5, 15, 12).getTime();

function fixture(lockAfterDays = 0) {
  return dataSet({
    settings: { ...dataSet().settings, lockAfterDays },
    projects: [project({ id: 'p1' }), project({ id: 'p2' })],
    entries: [
      entry({ id: 'open', projectId: 'p1', taskId: 't1', startedAt: now - 3_600_000 }),
      entry({ id: 'billed', projectId: 'p1', invoicedId: 'i1', startedAt: now - 3_600_000 }),
      entry({ id: 'old', projectId: 'p1', startedAt: now - 10 * 86_400_000 }),
    ],
  });
}

function drop(db: ReturnType<typeof fixture>, text: string, projectId: string) {
  let moved = false;
  const after = produce(db, (d) => {
    moved = dropEntryOnProject(d, text, projectId, now);
  });
  return { moved, after };
}

describe('dropEntryOnProject', () => {
  it('moves an open entry and leaves the old project’s task behind', () => {
    const { moved, after } = drop(fixture(), 'open', 'p2');
    expect(moved).toBe(true);
    expect(after.entries[0]).toMatchObject({ projectId: 'p2', taskId: null });
  });

  it('keeps the task when dropped on its own project', () => {
    const { moved, after } = drop(fixture(), 'open', 'p1');
    expect(moved).toBe(true);
    expect(after.entries[0]!.taskId).toBe('t1');
  });

  it.each([
    ['an invoiced entry', 'billed', 0],
    ['an entry past the lock age', 'old', 7],
    ['an unknown id', 'nope', 0],
    ['an empty text', '', 0],
  ])('leaves %s where it was', (_, text, lockAfterDays) => {
    const db = fixture(lockAfterDays);
    const { moved, after } = drop(db, text, 'p2');
    expect(moved).toBe(false);
    expect(after.entries).toEqual(db.entries);
  });
});
