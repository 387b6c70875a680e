import { roundHalfUp } from './decimal';
import type { DurationMs } from './types';

function pad2(n: number): string {
  return String(n).padStart(2, '0');
}

/** "H:MM" of a duration of 0 or more, to the nearest minute; hours are not limited to 24. */
export function formatDurationHm(ms: DurationMs): string {
  const minutes = roundHalfUp(ms / 60_000);
  return `${Math.floor(minutes / 60)}:${pad2(minutes % 60)}`;
}

/** "H:MM:SS" of a duration, in whole seconds rounded down; negative durations show 0:00:00. */
export function formatDurationHms(ms: DurationMs): string {
  const seconds = Math.max(0, Math.floor(ms / 1000));
  const minutes = Math.floor(seconds / 60);
  return `${Math.floor(minutes / 60)}:${pad2(minutes % 60)}:${pad2(seconds % 60)}`;
}
