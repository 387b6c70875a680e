// How the number fields of the settings view turn typed text into stored values. The field
// keeps the text as typed while it has the focus; each keystroke stores the converted,
// clamped value, and the field shows the stored value again once it loses the focus.

/** The page's text-to-number conversion: blanks around ignored, "" gives 0, NaN for non-numbers. */
export function toNumber(text: string): number {
  return Number(text);
}

/** The converted number, or `fallback` when the conversion gives 0 or no number. */
export function numberOr(text: string, fallback: number): number {
  return toNumber(text) || fallback;
}

export type NumberRule = (text: string) => number;

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

/** Each number field's stored value for a text, and what it shows when the key is absent. */
export const numberRules = {
  roundMinutes: { store: (t: string) => numberOr(t, 0), absent: 0 },
  dueDays: { store: (t: string) => Math.max(0, numberOr(t, 0)), absent: 30 },
  taxRate: { store: (t: string) => numberOr(t, 0), absent: 18 },
  lockAfterDays: { store: (t: string) => numberOr(t, 0), absent: 0 },
  idleMinutes: { store: (t: string) => Math.max(1, numberOr(t, 10)), absent: 10 },
  pomodoroMinutes: { store: (t: string) => numberOr(t, 0), absent: 0 },
  dailyGoalHours: { store: (t: string) => numberOr(t, 0), absent: 0 },
  timelineIntervalSec: { store: (t: string) => clamp(numberOr(t, 15), 10, 60), absent: 15 },
} as const satisfies Record<string, { store: NumberRule; absent: number }>;

export type NumberKey = keyof typeof numberRules;

/** The text a number field shows when it does not have the focus. */
export function shownNumber(value: unknown, absent: number): string {
  return String(value ?? absent);
}
