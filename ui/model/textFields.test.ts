import { describe, expect, it } from 'vitest';
import { numberOrZero, readAmountField, readDecimal } from './textFields';

describe('readDecimal', () => {
  it.each([
    ['92.50', 92.5],
    [' 7 ', 7],
    ['92,50', 92.5],
    [',5', 0.5],
    ['.5', 0.5],
    ['5.', 5],
    ['+3', 3],
    ['-2.5', -2.5],
    ['0', 0],
  ])('%j reads %s', (text, value) => {
    expect(readDecimal(text)).toBe(value);
  });

  // Number() reads hexadecimal, exponents and more; a typed amount is digits only.
  it.each(['0x10', '1e2', '1E3', '0b11', 'Infinity', '1,234.50', '1.234,50', '1,2,3', '12abc', '1 000', '--1', '', ' ', ','])(
    '%j is no number',
    (text) => {
      expect(readDecimal(text)).toBeNull();
    },
  );
});

describe('readAmountField', () => {
  const rate = { name: 'Rate', optional: false };
  const budget = { name: 'Budget', optional: true };
  it.each([
    ['92,50', rate, { value: 92.5 }],
    ['0', rate, { value: 0 }],
    ['-0', rate, { value: 0 }],
    ['', budget, { value: undefined }],
    ['', rate, { error: 'Rate needs a number.' }],
    ['-50', rate, { error: "Rate can't be negative." }],
    ['-10', budget, { error: "Budget can't be negative." }],
    ['0x10', rate, { error: 'Rate: "0x10" is not a number. Type digits with one decimal point or comma, like 92.50.' }],
    [' 1e3 ', budget, { error: 'Budget: "1e3" is not a number. Type digits with one decimal point or comma, like 92.50.' }],
  ])('%j as %o gives %o', (text, rule, result) => {
    expect(readAmountField(text, rule)).toEqual(result);
  });
});

describe('numberOrZero', () => {
  it.each([
    ['18', 18],
    ['2.5', 2.5],
    ['-3', -3],
    ['', 0],
    ['  ', 0],
    ['abc', 0],
    ['Infinity', 0],
  ])('%j counts %s', (text, value) => {
    expect(numberOrZero(text)).toBe(value);
  });
});
