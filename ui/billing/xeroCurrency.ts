// Currency symbols as the accounting service's import wants them: ISO 4217 codes.

const isoBySymbol: Readonly<Record<string, string>> = {
  '₹': 'INR',
  $: 'USD',
  '€': 'EUR',
  '£': 'GBP',
  '¥': 'JPY',
  A$: 'AUD',
  C$: 'CAD',
  R$: 'BRL',
  kr: 'SEK',
  CHF: 'CHF',
};

/** Symbols several currencies share: the code given for them is a guess the user should confirm. */
const ambiguousSymbols = new Set(['$', '¥', 'kr']);

export interface IsoCurrency {
  /** Empty when the text names no code. */
  iso: string;
  ambiguous: boolean;
}

/**
 * The ISO code of a currency text: three letters as they are (in capitals), a known symbol by
 * the table, anything else (an empty text too) no code.
 */
export function currencyToIso(currency: string): IsoCurrency {
  const text = currency.trim();
  if (/^[A-Za-z]{3}$/.test(text)) return { iso: text.toUpperCase(), ambiguous: false };
  if (Object.hasOwn(isoBySymbol, text)) return { iso: isoBySymbol[text]!, ambiguous: ambiguousSymbols.has(text) };
  return { iso: '', ambiguous: false };
}
