import { describe, expect, it } from 'vitest';
import { formatDurationHm, formatDurationHms } from './durations';

describe('durations', () => {
  it.each([
    [5_430_000, '1:31'],
    [0, '0:00'],
    [100 * 3_600_000, '100:00'],
    [29_999, '0:00'],
    [30_000, '0:01'],
    [59 * 60_000 + 30_000, '1:00'],
  ])('formatDurationHm(%i) = %s', (ms, text) => {
    expect(formatDurationHm(ms)).toBe(text);
  });

  it.each([
    [3_725_999, '1:02:05'],
    [-5_000, '0:00:00'],
    [0, '0:00:00'],
    [25 * 3_600_000 + 59_999, '25:00:59'],
  ])('formatDurationHms(%i) = %s', (ms, text) => {
    expect(formatDurationHms(ms)).toBe(text);
  });
});
