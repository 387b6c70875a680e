// How the number fields of the settings view turn typed text into stored values. The field
// keeps the text as typed while it has the focus; each keystroke stores the converted,
// clamped value, and the field shows the stored value again once it loses the focus.

import { readDecimal } from '../model/textFields';

/** A plain decimal (one decimal comma allowed), blanks around ignored; "" gives 0; null: refused. */
export function toNumber(text: string): number | null {
  return text.trim() === '' ? 0 : readDecimal(text);
}

/** The converted number, or `fallback` when it is 0; null when the text is refused. */
export function numberOr(text: string, fallback: number): number | null {
  const value = toNumber(text);
  return value === null ? null : value || fallback;
}

/** The value a text stores, or null: refused, nothing is stored. */
export type NumberRule = (text: string) => number | null;

const clamp = (value: number | null, low: number, high: number) =>
  value === null ? null : Math.min(high, Math.max(low, value));
const atLeast = (value: number | null, low: number) => (value === null ? null : Math.max(low, value));
/** A rate, step, day count or goal has no meaning below 0: a negative is refused like text. */
const notNegative = (value: number | null) => (value === null || value < 0 ? null : value);

/** Each number field's stored value for a text, and what it shows when the key is absent. */
export const numberRules = {
  roundMinutes: { store: (t: string) => notNegative(numberOr(t, 0)), absent: 0 },
  dueDays: { store: (t: string) => atLeast(numberOr(t, 0), 0), absent: 30 },
  taxRate: { store: (t: string) => notNegative(numberOr(t, 0)), absent: 18 },
  lockAfterDays: { store: (t: string) => notNegative(numberOr(t, 0)), absent: 0 },
  idleMinutes: { store: (t: string) => atLeast(numberOr(t, 10), 1), absent: 10 },
  pomodoroMinutes: { store: (t: string) => numberOr(t, 0), absent: 0 },
  dailyGoalHours: { store: (t: string) => notNegative(numberOr(t, 0)), absent: 0 },
  timelineIntervalSec: { store: (t: string) => clamp(numberOr(t, 15), 10, 60), absent: 15 },
} as const satisfies Record<string, { store: NumberRule; absent: number }>;

export type NumberKey = keyof typeof numberRules;

/** The text a number field shows when it does not have the focus. */
export function shownNumber(value: unknown, absent: number): string {
  return String(value ?? absent);
}
