const truthy = new Set(['true', 'yes', 'y', '1']);

/** Whether a cell says yes: "true", "yes", "y" or "1" in any case, blanks around allowed. */
export function isTruthyText(text: string | null | undefined): boolean {
  return truthy.has((text ?? '').trim().toLowerCase());
}

const quote = /^["']|["']$/g;

/** The tags of a comma list, trimmed, one surrounding quote removed, empty ones dropped. */
export function parseTags(text: string | null | undefined): string[] {
  return (text ?? '')
    .split(',')
    .map((piece) => piece.trim().replace(quote, ''))
    .filter((tag) => tag !== '');
}

// Digits with at most one decimal point: no hexadecimal, no exponent, no grouping.
const plainDecimal = /^[+-]?(?:\d+(?:\.\d*)?|\.\d+)$/;

/**
 * The number a field's text says: a plain decimal, blanks around allowed; one comma stands
 * for the decimal point when there is no point ("92,50"). Null for any other text, empty too.
 */
export function readDecimal(text: string): number | null {
  let trimmed = text.trim();
  if (!trimmed.includes('.') && trimmed.split(',').length === 2) trimmed = trimmed.replace(',', '.');
  if (!plainDecimal.test(trimmed)) return null;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : null;
}

/** A number field's value: its number, or 0 when it is empty or not a number. */
export function numberOrZero(text: string): number {
  const value = Number(text);
  return text.trim() === '' || !Number.isFinite(value) ? 0 : value;
}

export interface NumberFieldRule {
  /** The field's name at the start of a sentence: "Rate", "Budget". */
  name: string;
  /** Whether an empty field means "none" (the value is removed) rather than a refusal. */
  optional: boolean;
}

/**
 * A money or hours field that cannot go below 0: the value (undefined for an optional field
 * left empty), or the refusal toast. Refused text is never stored.
 */
export function readAmountField(text: string, rule: NumberFieldRule): { value: number | undefined } | { error: string } {
  const trimmed = text.trim();
  if (trimmed === '') return rule.optional ? { value: undefined } : { error: `${rule.name} needs a number.` };
  const value = readDecimal(trimmed);
  if (value === null) return { error: `${rule.name}: "${trimmed}" is not a number. Type digits with one decimal point or comma, like 92.50.` };
  if (value < 0) return { error: `${rule.name} can't be negative.` };
  // -0 reads as 0, so no "-0" is stored or shown.
  return { value: value === 0 ? 0 : value };
}
