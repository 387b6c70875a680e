import { describe, expect, it } from 'vitest';
import { isEntryLocked, isSelectableEntry, lockBoundary } from './entryLock';

const now = new Date(2026, 5, 15, 12, 0).getTime();
const day = 86_400_000;

describe('isEntryLocked', () => {
  it.each([
    // lockAfterDays, started ms before now, invoicedId, locked
    [0, 400 * day, null, false],
    [-3, 400 * day, null, false],
    [undefined, 400 * day, null, false],
    [0, 1000, 'inv1', true],
    [1, day + 1, null, true],
    [1, day, null, false],
    [1, 23 * 3_600_000, null, false],
    [0.5, 13 * 3_600_000, null, true],
    [0.5, 11 * 3_600_000, null, false],
    [30, 0, 'inv1', true],
  ])('lockAfterDays %s, started %s ms ago, invoice %s → %s', (lockAfterDays, ago, invoicedId, locked) => {
    const settings = { lockAfterDays: lockAfterDays as number };
    expect(isEntryLocked({ startedAt: now - ago, invoicedId }, settings, now)).toBe(locked);
  });

  it('locks nothing for age when the setting is off', () => {
    expect(lockBoundary({ lockAfterDays: 0 }, now)).toBe(-Infinity);
    expect(lockBoundary({ lockAfterDays: 2 }, now)).toBe(now - 2 * day);
  });

  it('offers only billable, unlocked entries for invoicing', () => {
    const settings = { lockAfterDays: 1 };
    expect(isSelectableEntry({ startedAt: now, invoicedId: null, billable: true }, settings, now)).toBe(true);
    expect(isSelectableEntry({ startedAt: now, invoicedId: null, billable: false }, settings, now)).toBe(false);
    expect(isSelectableEntry({ startedAt: now - 2 * day, invoicedId: null, billable: true }, settings, now)).toBe(false);
    expect(isSelectableEntry({ startedAt: now, invoicedId: 'i', billable: true }, settings, now)).toBe(false);
  });
});
