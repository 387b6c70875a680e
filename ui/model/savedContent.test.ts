import { describe, expect, it } from 'vitest';
import { dataSet, entry } from './testing/builders';
import { sameSavedContent } from './savedContent';
import type { DataSet } from './types';

const base = dataSet({ entries: [entry({ id: 'e1' })] });
const block = { id: 'tl1', app: 'Editor', title: 'spec.md', startedAt: 0, endedAt: 60_000 };

describe('sameSavedContent', () => {
  it.each<[string, DataSet, boolean]>([
    ['the same set', base, true],
    ['a new timeline alone', { ...base, timeline: [block] }, true],
    ['equal entries in a new array', { ...base, entries: [...base.entries] }, false],
    ['new settings', { ...base, settings: { ...base.settings } }, false],
    ['a new timeline and new entries', { ...base, timeline: [block], entries: [] }, false],
    ['a part the other lacks', { ...base, extra: [] } as unknown as DataSet, false],
  ])('%s', (_label, other, same) => {
    expect(sameSavedContent(base, other)).toBe(same);
    expect(sameSavedContent(other, base)).toBe(same);
  });
});
