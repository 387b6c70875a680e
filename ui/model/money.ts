import type { Amount } from './types';

const localeBySymbol: Readonly<Record<string, string>> = {
  '₹': 'en-IN',
  $: 'en-US',
  '€': 'de-DE',
  '£': 'en-GB',
  '¥': 'ja-JP',
  A$: 'en-AU',
  C$: 'en-CA',
  R$: 'pt-BR',
  kr: 'sv-SE',
  zł: 'pl-PL',
};

/** The number-format locale of a currency symbol; "en-US" for any other symbol. */
export function currencyLocale(symbol: string): string {
  return Object.hasOwn(localeBySymbol, symbol) ? localeBySymbol[symbol]! : 'en-US';
}

// Building a number format is costly and views format thousands of amounts per render.
const formats = new Map<string, Intl.NumberFormat>();

function formatFor(locale: string): Intl.NumberFormat {
  let format = formats.get(locale);
  if (!format) {
    format = new Intl.NumberFormat(locale, { maximumFractionDigits: 2 });
    formats.set(locale, format);
  }
  return format;
}

/**
 * The symbol followed, with no space, by the amount in the symbol's locale with at most two
 * decimals (half away from zero, trailing zeros dropped). The symbol always comes first.
 */
export function formatMoney(symbol: string, amount: Amount): string {
  // The number format keeps the sign of a value that rounds to zero ("-0"), which a float
  // residue such as 0.3 - 0.1 - 0.2 would show; below half a cent the amount is zero.
  const shown = Math.abs(amount) < 0.005 ? 0 : amount;
  return symbol + formatFor(currencyLocale(symbol)).format(shown);
}
