// Reload on window focus: records the capture server added natively always come with new
// entries, so the set is replaced when the entry ids differ. Contract: page thread only.
import { useEffect, useRef } from 'react';
import { hasNativeBridge, invokeNative } from '../model/bridge';
import { normalizeDataSet } from '../model/normalize';
import { cancelPendingSave, getDataSet, replaceDataSet, scheduleSave, subscribeDataSet, writeDataSet } from '../model/store';

function entryIds(entries: readonly { id: string }[]): string {
  return entries.map((e) => e.id).join(',');
}

/**
 * Reloads on every focus once `ready`. A change not yet written is written first: the reply
 * then holds it, and replacing the set cannot lose it. When that write fails the reload is
 * skipped and the delayed save is armed again (its failure toast tells the user).
 */
export function useFocusReload(ready: boolean): void {
  const readyRef = useRef(ready);
  readyRef.current = ready;
  useEffect(() => {
    // Changed since the start-up load or since this hook's last write; its own replacement
    // does not count, as the reply it takes is what the file holds.
    let dirty = false;
    let replacing = false;
    const unsubscribe = subscribeDataSet(() => {
      if (!replacing && readyRef.current) dirty = true;
    });
    const onFocus = async () => {
      if (!readyRef.current || !hasNativeBridge()) return;
      if (dirty) {
        dirty = false;
        try {
          cancelPendingSave();
          await writeDataSet();
        } catch {
          dirty = true;
          scheduleSave();
          return;
        }
      }
      try {
        const reloaded = normalizeDataSet(JSON.parse(await invokeNative('load_db')));
        if (entryIds(reloaded.entries) === entryIds(getDataSet().entries)) return;
        replacing = true;
        try {
          replaceDataSet(reloaded);
        } finally {
          replacing = false;
        }
      } catch {
        // A failed or unreadable reload changes nothing.
      }
    };
    const listener = () => void onFocus();
    window.addEventListener('focus', listener);
    return () => {
      window.removeEventListener('focus', listener);
      unsubscribe();
    };
  }, []);
}
