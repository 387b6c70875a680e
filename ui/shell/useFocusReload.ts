// Reload on window focus: records the capture server added natively always come with new
// entries, so the set is replaced when the entry ids differ. Contract: page thread only.
import { useEffect, useRef } from 'react';
import { hasNativeBridge } from '../model/bridge';
import { reloadUnlessChanged } from '../model/reloadUnlessChanged';
import { sameSavedContent } from '../model/savedContent';
import { cancelPendingSave, getDataSet, scheduleSave, subscribeDataSet, writeDataSet } from '../model/store';
import type { DataSet } from '../model/types';

function entryIds(entries: readonly { id: string }[]): string {
  return entries.map((e) => e.id).join(',');
}

const entriesDiffer = (reloaded: DataSet, current: DataSet) => entryIds(reloaded.entries) !== entryIds(current.entries);

/**
 * Reloads on every focus once `ready`. A change not yet written is written first: the reply
 * then holds it. When that write fails the reload is skipped and the delayed save is armed
 * again (its failure toast tells the user). A change made while the reply is on its way keeps
 * the set as it is (see `reloadUnlessChanged`).
 */
export function useFocusReload(ready: boolean): void {
  const readyRef = useRef(ready);
  readyRef.current = ready;
  useEffect(() => {
    // The set the file is known to hold: the start-up load, this hook's last write or the
    // reply it took, or one of these with a new timeline (the timeline view's refresh), which
    // no save carries. Any other set is a change not yet known to be written.
    let synced: DataSet = getDataSet();
    const unsubscribe = subscribeDataSet(() => {
      const current = getDataSet();
      if (!readyRef.current || sameSavedContent(synced, current)) synced = current;
    });
    const onFocus = async () => {
      if (!readyRef.current || !hasNativeBridge()) return;
      const unwritten = getDataSet();
      if (unwritten !== synced) {
        try {
          cancelPendingSave();
          await writeDataSet();
        } catch {
          scheduleSave();
          return;
        }
        synced = unwritten;
      }
      const outcome = await reloadUnlessChanged({ replaceWhen: entriesDiffer, save: true });
      if (outcome.kind === 'replaced') synced = outcome.set;
    };
    const listener = () => void onFocus();
    window.addEventListener('focus', listener);
    return () => {
      window.removeEventListener('focus', listener);
      unsubscribe();
    };
  }, []);
}
