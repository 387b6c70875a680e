import { describe, expect, it } from 'vitest';
import { numberRules, shownNumber, type NumberKey } from './settingNumbers';

describe('number setting rules', () => {
  it.each<[NumberKey, string, number | null]>([
    ['idleMinutes', '0', 10],
    ['idleMinutes', '0.5', 1],
    ['idleMinutes', '2.5', 2.5],
    ['idleMinutes', '', 10],
    ['idleMinutes', 'abc', null],
    ['idleMinutes', '1e3', null],
    ['idleMinutes', '0x10', null],
    ['dailyGoalHours', '7,5', 7.5],
    ['timelineIntervalSec', '3', 10],
    ['timelineIntervalSec', '45', 45],
    ['timelineIntervalSec', '90', 60],
    ['timelineIntervalSec', '', 15],
    ['dueDays', '-5', 0],
    ['dueDays', ' 14 ', 14],
    ['taxRate', 'abc', null],
    ['taxRate', '12.5', 12.5],
    ['taxRate', '12.', 12],
    ['roundMinutes', '6', 6],
    ['lockAfterDays', '', 0],
    ['pomodoroMinutes', '25', 25],
    ['dailyGoalHours', '7.5', 7.5],
    ['taxRate', '-3', null],
    ['taxRate', '-0.5', null],
    ['taxRate', '-0', 0],
    ['roundMinutes', '-6', null],
    ['lockAfterDays', '-1', null],
    ['dailyGoalHours', '-2', null],
    ['dailyGoalHours', ' -7,5 ', null],
  ])('%s stores %j as %s', (key, text, stored) => {
    expect(numberRules[key].store(text)).toBe(stored);
  });

  it('shows the stored value, or the fallback when the key is absent', () => {
    expect(shownNumber(undefined, numberRules.dueDays.absent)).toBe('30');
    expect(shownNumber(undefined, numberRules.taxRate.absent)).toBe('18');
    expect(shownNumber(0, 18)).toBe('0');
    expect(shownNumber(12.5, 0)).toBe('12.5');
  });
});
