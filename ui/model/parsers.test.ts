import { describe, expect, it } from 'vitest';
import { splitCsvLine, splitCsvRecords } from './csvLine';
import { guessDateOrder, localeDateOrder, parseDateParts } from './dateParts';
import { parseDuration, roundToStep } from './durationText';
import { isTruthyText, parseTags } from './textFields';

describe('splitCsvLine and splitCsvRecords', () => {
  it.each([
    ['a,"b, c",d', ['a', 'b, c', 'd']],
    ['"say ""hi""",x', ['say "hi"', 'x']],
    ['x"y"z', ['xyz']],
    ['a,b,', ['a', 'b', '']],
    ['', ['']],
    ['  a , b  ', ['a', 'b']],
    ['"unclosed, still one', ['unclosed, still one']],
    ['""', ['']],
  ])('the line %j gives %j', (line, fields) => {
    expect(splitCsvLine(line)).toEqual(fields);
    expect(splitCsvRecords(line).map((r) => r.fields)).toEqual([fields]);
  });

  it('keeps a line break inside one line as a character of its field', () => {
    expect(splitCsvLine('a\nb,"c\r\nd",e\r')).toEqual(['a\nb', 'c\r\nd', 'e']);
  });

  it('ends records at line breaks outside quotes only, counting blank ones', () => {
    const records = splitCsvRecords('a,"b\r\nc"\r\n\r\n  \n"x""\ny",z\n');
    expect(records).toEqual([
      { recordNo: 1, fields: ['a', 'b\nc'], blank: false },
      { recordNo: 2, fields: [''], blank: true },
      { recordNo: 3, fields: [''], blank: true },
      { recordNo: 4, fields: ['x"\ny', 'z'], blank: false },
    ]);
  });
});

describe('durations typed or imported', () => {
  it.each([
    ['90m', 0, 1.5],
    ['45 min', 0, 0.75],
    ['10 MINUTES', 0, 0.25],
    ['1.5 hours', 0, 1.5],
    ['2 hrs', 0, 2],
    ['1 hr', 0, 1],
    ['1:30', 0, 1.5],
    ['1:30:00', 0, 1.5],
    ['0:07:29', 0, 0],
    ['0:07:30', 0, 0.25],
    ['1:x', 0, 1],
    ['1:2:3:4', 0, 0],
    ['1h30m', 0, 1],
    ['2,5', 0, 2],
    ['2.5', 0, 2.5],
    ['', 0, 0],
    ['   ', 0, 0],
    ['abc', 0, 0],
    ['20m', 6, 0.3],
    // Half a step exactly rounds up, however the time is written (123 minutes at 6-minute units).
    ['2:03', 6, 2.1],
    ['123m', 6, 2.1],
    ['2.05', 6, 2.1],
    ['2.05 hours', 6, 2.1],
    ['8:27', 6, 8.5],
    ['0:25', 10, 0.5],
    ['0.5m', 1, 1 / 60],
    ['61.5 min', 1, 62 / 60],
    // The sign is the whole duration's, so the import can tell negative time from none.
    ['-1:30', 0, -1.5],
    ['-0:30', 0, -0.5],
    ['-2', 0, -2],
  ])('parseDuration(%j, step %i) = %s', (text, step, hours) => {
    expect(parseDuration(text, step)).toBeCloseTo(hours, 12);
  });

  it('an unreadable seconds part makes the value unreadable', () => {
    expect(parseDuration('1:30:zz')).toBeNaN();
    expect(parseDuration(undefined)).toBe(0);
  });

  it.each([
    [1.13, 0, 1.25],
    [1.13, 6, 1.1],
    [0.125, 0, 0.25],
    [2.05, 6, 2.1],
    [16.15, 6, 16.2],
    [1.025, 1, 62 / 60],
  ])('roundToStep(%s, %i) = %s', (hours, step, rounded) => {
    expect(roundToStep(hours, step)).toBeCloseTo(rounded, 12);
  });
});

describe('date order and parts', () => {
  it.each([
    ['en-US', 'MDY'],
    ['en-CA', 'MDY'],
    ['fr-CA', 'MDY'],
    ['fil-PH', 'MDY'],
    ['en-GB', 'DMY'],
    ['de-DE', 'DMY'],
    ['en', 'DMY'],
    ['en-us', 'MDY'],
  ])('localeDateOrder(%s) = %s', (locale, order) => {
    expect(localeDateOrder(locale)).toBe(order);
  });

  it.each([
    [['13/01/2024', '02/03/2024'], 'en-US', 'DMY'],
    [['01/13/2024'], 'en-GB', 'MDY'],
    [['13/01/2024', '01/13/2024'], 'en-US', 'MDY'],
    [['13/01/2024', '01/13/2024'], 'en-GB', 'DMY'],
    [['01/02/2024'], 'en-US', 'MDY'],
    [['2024-01-13', '', undefined], 'en-GB', 'DMY'],
    [['13.01.24'], 'en-US', 'DMY'],
  ])('guessDateOrder(%j) with locale %s = %s', (cells, locale, order) => {
    expect(guessDateOrder(cells, locale)).toBe(order);
  });

  it.each([
    ['2024-03-05', 'DMY', [2024, 3, 5]],
    ['5/3/24', 'DMY', [2024, 3, 5]],
    ['5/3/24', 'MDY', [2024, 5, 3]],
    ['13/3/2024', 'MDY', [2024, 3, 13]],
    ['3/13/2024', 'DMY', [2024, 3, 13]],
    ['05.03.2024', 'DMY', [2024, 3, 5]],
    ['1/2/99', 'DMY', [2099, 2, 1]],
    ['13/14/2024', 'MDY', [2024, 13, 14]],
    ['01-02-2024', 'DMY', [2024, 1, 2]],
    ['March 5, 2024', 'DMY', [2024, 3, 5]],
  ])('parseDateParts(%j, %s) = %j', (text, order, parts) => {
    const [year, month, day] = parts as [number, number, number];
    expect(parseDateParts(text, order as 'DMY' | 'MDY')).toEqual({ year, month, day });
  });

  it.each([['garbage'], [''], [null], ['32/32']])('parseDateParts(%j) is none', (text) => {
    expect(parseDateParts(text)).toBeNull();
  });
});

describe('yes/no cells and tags', () => {
  it.each([
    ['  Yes ', true],
    ['TRUE', true],
    ['y', true],
    ['1', true],
    ['no', false],
    ['2', false],
    ['on', false],
    ['', false],
    [undefined, false],
  ])('isTruthyText(%j) = %s', (text, value) => {
    expect(isTruthyText(text)).toBe(value);
  });

  it.each([
    ["urgent, 'client call', x", ['urgent', 'client call', 'x']],
    [',,', []],
    ['"a", ""', ['a']],
    [undefined, []],
    ["it's", ["it's"]],
  ])('parseTags(%j) = %j', (text, tags) => {
    expect(parseTags(text)).toEqual(tags);
  });
});
