import { describe, expect, it } from 'vitest';
import { entry } from '../model/testing/builders';
import { noteSuggestions, recentWork } from './recentWork';

const now = new Date(2026, 5, 15, 12).getTime();
const day = 86_400_000;

describe('recentWork', () => {
  it('keeps distinct project, task and note combinations, newest first', () => {
    const entries = [
      entry({ id: 'a', note: 'Call', startedAt: now - 5 * day }),
      entry({ id: 'b', note: 'Call', startedAt: now - 1 * day }),
      entry({ id: 'c', note: '', startedAt: now - 2 * day }),
      entry({ id: 'd', note: 'Call', taskId: 't1', startedAt: now - 3 * day }),
      entry({ id: 'e', note: 'Draft', projectId: 'p2', startedAt: now - 4 * day }),
      entry({ id: 'f', note: 'More', startedAt: now - 6 * day }),
    ];
    expect(recentWork(entries, now).map((e) => e.id)).toEqual(['b', 'd', 'e']);
  });

  it('stops at the first entry older than 30 days', () => {
    const entries = [
      entry({ id: 'old', note: 'Old', startedAt: now - 31 * day }),
      entry({ id: 'edge', note: 'Edge', startedAt: now - 30 * day }),
      entry({ id: 'new', note: 'New', startedAt: now - day }),
    ];
    expect(recentWork(entries, now).map((e) => e.id)).toEqual(['new', 'edge']);
  });

  it('keeps the stored order of equal starts, whatever order the older entries are stored in', () => {
    const entries = [
      entry({ id: 'older', note: 'Older', startedAt: now - 9 * day }),
      entry({ id: 'first', note: 'First', startedAt: now - 2 * day }),
      entry({ id: 'old', note: 'Old', startedAt: now - 40 * day }),
      entry({ id: 'second', note: 'Second', startedAt: now - 2 * day }),
      entry({ id: 'blank', note: '', startedAt: now - day }),
    ];
    expect(recentWork(entries, now).map((e) => e.id)).toEqual(['first', 'second', 'older']);
  });
});

describe('noteSuggestions', () => {
  it('keeps the last 8 distinct notes of the project, first occurrence deciding the order', () => {
    const notes = ['n1', 'n2', 'n1', 'n3', 'n4', 'n5', 'n6', 'n7', 'n8', 'n9'];
    const entries = [
      ...notes.map((note, i) => entry({ id: `e${i}`, note })),
      entry({ id: 'other', projectId: 'p2', note: 'elsewhere' }),
      entry({ id: 'blank', note: '' }),
    ];
    expect(noteSuggestions(entries, 'p1')).toEqual(['n2', 'n3', 'n4', 'n5', 'n6', 'n7', 'n8', 'n9']);
  });

  it('answers each project from a frozen entries array and follows a changed array', () => {
    const entries = Object.freeze([
      entry({ id: 'a', note: 'Draft' }),
      entry({ id: 'b', projectId: 'p2', note: 'Review' }),
      entry({ id: 'c', note: 'Call' }),
    ]);
    expect(noteSuggestions(entries, 'p1')).toEqual(['Draft', 'Call']);
    expect(noteSuggestions(entries, 'p2')).toEqual(['Review']);
    expect(noteSuggestions(entries, 'none')).toEqual([]);
    const changed = Object.freeze([...entries, entry({ id: 'd', projectId: 'p2', note: 'Fix' })]);
    expect(noteSuggestions(changed, 'p2')).toEqual(['Review', 'Fix']);
    expect(noteSuggestions(entries, 'p2')).toEqual(['Review']);
  });
});
