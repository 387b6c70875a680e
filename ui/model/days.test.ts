import { describe, expect, it } from 'vitest';
import { addLocalDays, dayStartMs, toDayString } from './days';

describe('local days', () => {
  it.each([
    [new Date(2024, 2, 5, 9, 30), '2024-03-05'],
    [new Date(2024, 11, 31, 23, 59), '2024-12-31'],
    [new Date(2024, 0, 1, 0, 0), '2024-01-01'],
  ])('toDayString(%s) = %s', (date, day) => {
    expect(toDayString(date)).toBe(day);
    expect(toDayString(date.getTime())).toBe(day);
  });

  it.each(['2024-03-31', '2024-10-27', '2024-03-10', '2024-11-03', '2024-06-15'])(
    'the local midnight of %s starts that day (daylight-saving days included)',
    (day) => {
      const start = dayStartMs(day)!;
      const d = new Date(start);
      expect([d.getHours(), d.getMinutes(), toDayString(start)]).toEqual([0, 0, day]);
    },
  );

  it.each([['2024-13'], ['yesterday'], [''], [null], [42]])('%j is no day', (text) => {
    expect(dayStartMs(text)).toBeNull();
  });

  it.each([
    // Spans covering the spring and autumn changes of Berlin and New York.
    [new Date(2024, 2, 20, 12, 0), 30],
    [new Date(2024, 9, 20, 12, 0), 30],
    [new Date(2024, 2, 9, 23, 30), 1],
    [new Date(2024, 10, 2, 0, 15), 7],
  ])('addLocalDays keeps the time of day across daylight-saving changes', (start, days) => {
    const later = new Date(addLocalDays(start.getTime(), days));
    const expected = new Date(start);
    expected.setDate(expected.getDate() + days);
    expect(toDayString(later)).toBe(toDayString(expected));
    expect([later.getHours(), later.getMinutes()]).toEqual([start.getHours(), start.getMinutes()]);
  });
});
