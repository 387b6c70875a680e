import { roundHalfUp } from './decimal';
import { toDayString } from './days';
import type { CadenceUnit, DayText, RecurringInvoice } from './types';

export interface Cadence {
  unit: CadenceUnit;
  /** Whole, at least 1. */
  every: number;
}

// Templates more than this many periods behind stay due for the next build.
const maxCatchUpSteps = 3660;

export function recurringCadence(template: RecurringInvoice): Cadence {
  const unit: CadenceUnit =
    template.cadenceUnit === 'days' || template.cadenceUnit === 'weeks' ? template.cadenceUnit : 'months';
  const count = template.cadenceEvery ?? (unit === 'months' ? template.cadenceMonths : 1);
  const every = roundHalfUp(Number(count));
  return { unit, every: Number.isFinite(every) && every >= 1 ? every : 1 };
}

export function cadenceLabel(template: RecurringInvoice): string {
  const { unit, every } = recurringCadence(template);
  if (unit === 'months' && template.lastDayOfMonth === true) {
    return every === 1 ? 'last day of month' : `last day every ${every} months`;
  }
  return every === 1 ? `every ${unit.slice(0, -1)}` : `every ${every} ${unit}`;
}

function daysInMonth(year: number, monthIndex: number): number {
  return new Date(year, monthIndex + 1, 0).getDate();
}

/**
 * The run day one period after `day`, on the local calendar. Months land on the same day of
 * the month, clamped to the month's length (or on its last day with `lastDay`); the clamp
 * carries forward because each run starts from the previous one.
 */
export function nextRunDate(day: DayText, cadence: Cadence, lastDay = false): DayText {
  const [y, m, d] = day.split('-').map(Number);
  const year = y ?? NaN;
  const month = m || 1;
  const date = d || 1;
  if (cadence.unit === 'days') return toDayString(new Date(year, month - 1, date + cadence.every));
  if (cadence.unit === 'weeks') return toDayString(new Date(year, month - 1, date + cadence.every * 7));
  const first = new Date(year, month - 1 + cadence.every, 1);
  const length = daysInMonth(first.getFullYear(), first.getMonth());
  return toDayString(new Date(first.getFullYear(), first.getMonth(), lastDay ? length : Math.min(date, length)));
}

/** Active, not completed, and its run day is today or earlier. */
export function isRecurringDue(template: RecurringInvoice, today: DayText): boolean {
  return template.active !== false && template.completed !== true && template.nextRun <= today;
}

/**
 * The template's values after a draft was built from it today: the next run day after today
 * (missed periods give one draft, not one each), one more build, and completion at `endAfter`.
 */
export function advanceRecurring(template: RecurringInvoice, today: DayText): RecurringInvoice {
  const cadence = recurringCadence(template);
  const lastDay = template.lastDayOfMonth === true;
  let next = nextRunDate(template.nextRun, cadence, lastDay);
  for (let i = 0; next <= today && i < maxCatchUpSteps; i++) next = nextRunDate(next, cadence, lastDay);
  const builtCount = (template.builtCount ?? 0) + 1;
  const endAfter = template.endAfter;
  const completed = typeof endAfter === 'number' && endAfter > 0 ? builtCount >= endAfter : false;
  return { ...template, builtCount, nextRun: next, completed };
}
