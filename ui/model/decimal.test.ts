import { describe, expect, it } from 'vitest';
import { plainDecimalText, productExact, roundHalfUp, roundProduct, roundRatio, roundWithPercent, sumExact } from './decimal';

describe('plainDecimalText', () => {
  it.each([
    [2.25, '2.25'],
    [1500, '1500'],
    [-20, '-20'],
    [0.1 + 0.2, '0.30000000000000004'],
    [1e-7, '0.0000001'],
    [-1.5e-7, '-0.00000015'],
    [1e21, '1000000000000000000000'],
    [1.25e22, '12500000000000000000000'],
  ])('writes %s as %s', (x, text) => {
    expect(plainDecimalText(x)).toBe(text);
  });
});

describe('roundHalfUp', () => {
  it.each([
    [20.025, 2, 20.03], // stored as 20.02499..., a binary rounding gives 20.02
    [1.005, 2, 1.01],
    [0.125, 2, 0.13],
    [2.675, 2, 2.68],
    [1.0049, 2, 1],
    [29.5, 0, 30],
    [0.5, 0, 1],
    [2.5, 0, 3],
    [-2.5, 0, -2], // half up means towards +infinity
    [-0.4, 0, 0],
    [-1.005, 2, -1],
    [0.49999999999999994, 0, 0],
    [7.48, 0, 7],
    [123456789.125, 2, 123456789.13],
    [1e21, 2, 1e21],
    [0.1 + 0.2, 2, 0.3],
  ])('roundHalfUp(%s, %i) = %s', (x, decimals, expected) => {
    expect(roundHalfUp(x, decimals)).toBe(expected);
  });

  it('keeps non-finite values and never gives -0', () => {
    expect(roundHalfUp(Number.NaN)).toBeNaN();
    expect(roundHalfUp(Infinity, 2)).toBe(Infinity);
    expect(Object.is(roundHalfUp(-0.2), 0)).toBe(true);
  });
});

describe('exact sums and products', () => {
  it.each([
    [[5.6, 5.6, 5.6, 8.2], 25],
    [[0.1, 0.2], 0.3],
    [[100.5, 200.25], 300.75],
    [[], 0],
    [[1e-7, 1], 1.0000001],
    [[0.1, 0.2, 0.3], 0.6],
    [[-0.1, 0.1], 0],
    [[12.34, -0.005, 1e6], 1000012.335],
    [[2 ** 52, 1], 2 ** 52 + 1], // beyond the small-integer form
  ])('sumExact(%j) = %s', (values, expected) => {
    expect(sumExact(values)).toBe(expected);
  });

  it.each([
    [0.5, 40.05, 2, 20.03],
    [1.15, 100, 2, 115],
    [0.75, 50, 2, 37.5],
    [1.005, 1, 2, 1.01],
    [2.675, 1, 2, 2.68],
    [0.7, 0.1, 2, 0.07],
    [-0.125, 1, 2, -0.12], // half up means towards +infinity
    [-0.135, 1, 2, -0.13],
    [1234567.891, 3.5, 2, 4320987.62],
    [0.0000001, 5, 2, 0], // seven decimals: the text form
    [2 ** 40, 2 ** 20, 0, 2 ** 60], // a product beyond the small-integer form
    [123.45, 6.78, 3, 836.991],
  ])('roundProduct(%s, %s, %i) = %s', (a, b, d, expected) => {
    expect(roundProduct(a, b, d)).toBe(expected);
  });

  it.each([
    [3, 19.99, 59.97],
    [1.1, 1.1, 1.21], // a binary product gives 1.2100000000000002
    [1.5, 0.1, 0.15],
    [-2, 0.35, -0.7],
    [0, -4, 0], // no -0
    [1e-7, 3, 3e-7], // seven decimals: the text form
  ])('productExact(%s, %s) = %s', (a, b, expected) => {
    expect(productExact(a, b)).toBe(expected);
  });

  it.each([
    [25, 18, 30], // 29.5 exactly; a binary sum of 5.6, 5.6, 5.6, 8.2 gives 29
    [300.75, 18, 355],
    [100, 0, 100],
    [0.42, 19, 0],
    [2.5, 0, 3],
  ])('roundWithPercent(%s, %s %%) = %s', (amount, pct, expected) => {
    expect(roundWithPercent(amount, pct, 0)).toBe(expected);
  });

  it.each([
    [2.05, 60, 6, 21], // 123 minutes at 6-minute units; a binary product gives 20
    [8.95, 100, 10, 90], // 89.5 per cent
    [1.025, 60, 1, 62],
    [5, 1, -2, -2], // -2.5 rounds up
    [-0.1, 1, 1, 0],
    [1, 1, 0, Infinity],
    [27_000_000, 100, 36_000_000, 75], // 7.5 h of a 10 h budget in ms
    [18_000, 45.5, 36_000, 23], // 5 h at 45.5 an hour, in cents: 22.75 -> 23
    [0.1, 3, -0.2, -1], // -1.5 rounds up
    [1e-7, 5, 1, 0], // seven decimals: the text form
    [2 ** 40, 3 * 2 ** 20, 3, 2 ** 60], // a product beyond the small-integer form
  ])('roundRatio(%s, %s, %s) = %s', (a, b, divisor, expected) => {
    expect(roundRatio(a, b, divisor)).toBe(expected);
  });
});
