import { describe, expect, it } from 'vitest';
import { entryDateText } from './entryText';

const format = new Intl.DateTimeFormat(undefined, { weekday: 'short', day: 'numeric', month: 'short' });

describe('entryDateText', () => {
  it.each([
    ['early morning', new Date(2026, 2, 29, 0, 5).getTime()],
    ['late evening', new Date(2026, 2, 29, 23, 55).getTime()],
    ['next day', new Date(2026, 2, 30, 0, 0).getTime()],
    ['a year earlier', new Date(2025, 2, 29, 12).getTime()],
    ['end of a month', new Date(2026, 0, 31, 12).getTime()],
    ['start of the next', new Date(2026, 1, 1, 12).getTime()],
  ])('names the local day of an entry started in the %s', (_, at) => {
    expect(entryDateText(at)).toBe(format.format(at));
  });

  it.each([Number.NaN, undefined, 'soon'])('leaves a start of %s blank instead of throwing', (at) => {
    expect(entryDateText(at as unknown as number)).toBe('');
  });
});
