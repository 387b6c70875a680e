// While the timeline is on and shown, the blocks the native sampler writes come in from the
// database every 5 seconds. Contract: page thread only; `active` implies the bridge.
import { useEffect } from 'react';
import { savePending } from '../../model/store';
import { refreshTimeline } from './refreshTimeline';

export const timelineRefreshMs = 5_000;

/**
 * Runs `refreshTimeline` every 5 s, unless a change is still waiting for its delayed save (the
 * save goes out first, so the file the refresh reads holds the page's own set) or the last
 * reply is still on its way.
 */
export function useTimelineRefresh(active: boolean): void {
  useEffect(() => {
    if (!active) return;
    let waiting = false;
    const tick = () => {
      if (waiting || savePending()) return;
      waiting = true;
      void refreshTimeline().finally(() => {
        waiting = false;
      });
    };
    const timer = window.setInterval(tick, timelineRefreshMs);
    return () => window.clearInterval(timer);
  }, [active]);
}
