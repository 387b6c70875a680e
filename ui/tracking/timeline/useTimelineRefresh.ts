// While the timeline is on and shown, the blocks the native sampler writes come in through a
// fresh `load_db` every 5 seconds. Contract: page thread only; `active` implies the bridge.
import { useEffect } from 'react';
import { reloadUnlessChanged } from '../../model/reloadUnlessChanged';
import { savePending } from '../../model/store';
import type { DataSet } from '../../model/types';
import { timelineSignature } from './timelineDay';

export const timelineRefreshMs = 5_000;

// Only a new block or a longer last one is worth swapping the whole set for.
const timelineMoved = (reloaded: DataSet, current: DataSet) => timelineSignature(reloaded.timeline) !== timelineSignature(current.timeline);

/**
 * `refreshTimeline`: every 5 s, unless a change is still waiting for its delayed save (the file
 * lacks it, so a reply could not carry it) or the last reply is still on its way. The reply
 * replaces the set without a save of its own; see `reloadUnlessChanged` for a change made while
 * it travels and for the companion's entries.
 */
export function useTimelineRefresh(active: boolean): void {
  useEffect(() => {
    if (!active) return;
    let waiting = false;
    const refreshTimeline = () => {
      if (waiting || savePending()) return;
      waiting = true;
      void reloadUnlessChanged({ replaceWhen: timelineMoved, save: false }).finally(() => {
        waiting = false;
      });
    };
    const timer = window.setInterval(refreshTimeline, timelineRefreshMs);
    return () => window.clearInterval(timer);
  }, [active]);
}
