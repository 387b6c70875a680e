import { describe, expect, it } from 'vitest';
import { currencyLocale, formatMoney } from './money';

describe('money', () => {
  it.each([
    ['₹', 'en-IN'],
    ['$', 'en-US'],
    ['€', 'de-DE'],
    ['£', 'en-GB'],
    ['¥', 'ja-JP'],
    ['A$', 'en-AU'],
    ['C$', 'en-CA'],
    ['R$', 'pt-BR'],
    ['kr', 'sv-SE'],
    ['zł', 'pl-PL'],
    ['CHF', 'en-US'],
    ['toString', 'en-US'],
  ])('currencyLocale(%s) = %s', (symbol, locale) => {
    expect(currencyLocale(symbol)).toBe(locale);
  });

  it.each([
    ['₹', 123456.789, '₹1,23,456.79'],
    ['€', 1234.5, '€1.234,5'],
    ['$', 1234, '$1,234'],
    ['CHF', 10, 'CHF10'],
    ['zł', 1234.5, 'zł1234,5'],
    ['zł', 12345.5, 'zł12 345,5'],
    ['$', 0.125, '$0.13'],
    ['$', 20.025, '$20.03'],
    ['$', -1234.5, '$-1,234.5'],
    ['£', 1000000, '£1,000,000'],
    ['¥', 1500, '¥1,500'],
    ['R$', 1234.56, 'R$1.234,56'],
    ['kr', 1234.5, 'kr1 234,5'],
    // An amount that rounds to zero carries no minus sign.
    ['$', -0, '$0'],
    ['$', -0.004, '$0'],
    ['€', 0.1 + 0.2 - 0.3 - 1e-16, '€0'],
    ['$', -0.005, '$-0.01'],
  ])('formatMoney(%s, %s) = %s', (symbol, amount, text) => {
    // Locales group with narrow or plain no-break spaces; the test reads them as spaces.
    expect(formatMoney(symbol, amount).replace(/[\u00a0\u202f]/g, ' ')).toBe(text);
  });
});
