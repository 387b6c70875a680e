import { describe, expect, it } from 'vitest';
import { barAt, barBox, barOutlines, barRowWidthPx, barWidthPx } from './dayBarGeometry';

const days = (...hours: number[]) => hours.map((h, n) => ({ start: n * 86_400_000, h }));

describe('day bar geometry', () => {
  it.each([
    [1, 560],
    [18, 31],
    [140, 4],
    [892, 4],
  ])('%i days give bars of %i px', (dayCount, width) => {
    expect(barWidthPx(dayCount)).toBe(width);
  });

  it('stands the bars 2 px apart on the bottom of the 60 px row, at least 2 % high', () => {
    const perDay = days(0, 4, 3, 1);
    expect([0, 1, 2, 3].map((n) => barBox(perDay, 4, 10, n))).toEqual([
      { x: 0, y: 58.8, width: 10, height: 1.2, worked: false },
      { x: 12, y: 0, width: 10, height: 60, worked: true },
      { x: 24, y: 15, width: 10, height: 45, worked: true },
      { x: 36, y: 45, width: 10, height: 15, worked: true },
    ]);
    expect(barRowWidthPx(4, 10)).toBe(46);
    expect(barRowWidthPx(0, 10)).toBe(0);
  });

  it.each([
    ['the middle of a bar', 17, 30, 1],
    ['the left edge of a bar', 12, 59, 1],
    ['the gap after a bar', 22.5, 59, -1],
    ['above a short bar', 40, 40, -1],
    ['the top of a short bar', 40, 45, 3],
    ['a day without hours, at its 2 %', 5, 59.5, 0],
    ['past the last bar', 47, 59, -1],
    ['left of the row', -1, 59, -1],
  ])('finds the bar under %s', (_, x, y, bar) => {
    expect(barAt(days(0, 4, 3, 1), 4, 10, x, y)).toBe(bar);
  });

  it('draws each bar once, in the outline of its kind, with corners that fit the bar', () => {
    const { worked, idle } = barOutlines(days(0, 4, 0), 4, 4);
    // 1.2 px high: the 2 px corners shrink to fit the bar's height.
    expect(idle).toBe('M0 60V60A1.2 1.2 0 0 1 1.2 58.8H2.8A1.2 1.2 0 0 1 4 60V60Z' + 'M12 60V60A1.2 1.2 0 0 1 13.2 58.8H14.8A1.2 1.2 0 0 1 16 60V60Z');
    // 4 px wide: the two corners meet in a half circle.
    expect(worked).toBe('M6 60V2A2 2 0 0 1 8 0H8A2 2 0 0 1 10 2V60Z');
  });
});
