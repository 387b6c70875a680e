// Whether two sets hold the same records as far as a save goes: the timeline is the native
// sampler's alone and no save carries it, so a set that differs from a written one only there
// leaves nothing to write.
import type { DataSet } from './types';

/** Every part but the timeline is the same object in both (the sets are frozen and shared). */
export function sameSavedContent(a: DataSet, b: DataSet): boolean {
  if (a === b) return true;
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]) as Set<keyof DataSet>;
  for (const key of keys) if (key !== 'timeline' && a[key] !== b[key]) return false;
  return true;
}
