import { roundHalfUp } from './decimal';
import type { Hours, Minutes } from './types';

/** Hours rounded half up to a step of minutes (0 or less means 15). */
export function roundToStep(hours: Hours, step: Minutes = 0): Hours {
  const minutes = hours * 60;
  const size = step > 0 ? step : 15;
  return (roundHalfUp(minutes / size) * size) / 60;
}

const minutesForm = /^(\d+(?:\.\d+)?)\s*(?:m|min|mins|minute|minutes)$/i;
const hoursForm = /^(\d+(?:\.\d+)?)\s*(?:hr|hrs|hour|hours)$/i;

function clockHours(text: string): Hours {
  const parts = text.split(':').map((part) => Number(part));
  if (parts.length !== 2 && parts.length !== 3) return 0;
  const [h = 0, m = 0, s = 0] = parts;
  // An unreadable seconds part makes the whole value unreadable; callers read that as no hours.
  return (Number.isNaN(h) ? 0 : h) + (Number.isNaN(m) ? 0 : m) / 60 + s / 3600;
}

/**
 * Hours from a duration text: "90m", "1.5 hours", "1:30", "1:30:00" or a plain decimal number
 * of hours ("2.5"; the comma is no decimal mark), rounded to the step. Empty or unreadable
 * text gives 0.
 */
export function parseDuration(text: string | null | undefined, step: Minutes = 0): Hours {
  const trimmed = (text ?? '').trim();
  if (trimmed === '') return 0;
  const minutes = minutesForm.exec(trimmed);
  if (minutes) return roundToStep(Number(minutes[1]) / 60, step);
  const hours = hoursForm.exec(trimmed);
  if (hours) return roundToStep(Number(hours[1]), step);
  if (trimmed.includes(':')) return roundToStep(clockHours(trimmed), step);
  const leading = Number.parseFloat(trimmed);
  return roundToStep(Number.isNaN(leading) ? 0 : leading, step);
}
