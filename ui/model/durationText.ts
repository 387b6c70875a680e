import { roundRatio } from './decimal';
import type { Hours, Minutes } from './types';

function stepSize(step: Minutes): Minutes {
  return step > 0 ? step : 15;
}

/** Hours rounded half up to a step of minutes (0 or less means 15), on the decimal value. */
export function roundToStep(hours: Hours, step: Minutes = 0): Hours {
  const size = stepSize(step);
  return (roundRatio(hours, 60, size) * size) / 60;
}

// Minutes are rounded as minutes: going through hours first (x / 60 x 60) can lose a half.
function minutesToStep(minutes: Minutes, step: Minutes): Hours {
  const size = stepSize(step);
  return (roundRatio(minutes, 1, size) * size) / 60;
}

const minutesForm = /^(\d+(?:\.\d+)?)\s*(?:m|min|mins|minute|minutes)$/i;
const hoursForm = /^(\d+(?:\.\d+)?)\s*(?:hr|hrs|hour|hours)$/i;

function clockMinutes(text: string): Minutes {
  // The sign belongs to the whole duration: "-1:30" is minus an hour and a half, not -60 + 30.
  if (text.startsWith('-')) return -clockMinutes(text.slice(1));
  const parts = text.split(':').map((part) => Number(part));
  if (parts.length !== 2 && parts.length !== 3) return 0;
  const [h = 0, m = 0, s = 0] = parts;
  // An unreadable seconds part makes the whole value unreadable; callers read that as no hours.
  return (Number.isNaN(h) ? 0 : h) * 60 + (Number.isNaN(m) ? 0 : m) + s / 60;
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
  if (minutes) return minutesToStep(Number(minutes[1]), step);
  const hours = hoursForm.exec(trimmed);
  if (hours) return roundToStep(Number(hours[1]), step);
  if (trimmed.includes(':')) return minutesToStep(clockMinutes(trimmed), step);
  const leading = Number.parseFloat(trimmed);
  return roundToStep(Number.isNaN(leading) ? 0 : leading, step);
}
