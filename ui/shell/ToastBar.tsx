import { useEffect, useState, useSyncExternalStore } from 'react';
import { createPortal } from 'react-dom';
import { toastEventName, type ToastDetail } from '../model/toast';
import { heldUndoSnapshot, subscribeUndo, undoLastDeletion } from './undo';

export const toastMs = 3_500;

interface Shown {
  detail: ToastDetail;
  /** Tells this toast apart from a later one with the same text. */
  seq: number;
}

/**
 * The status toast. It listens from mount to unmount without a gap; each toast clears itself
 * after 3.5 s unless a later toast has replaced it by then. It is drawn inside `host` (the
 * footer strip's toast place) where there is one, so it lies over no control of the view,
 * and near the top of the window on the screens without the strip.
 */
export function ToastBar({ host }: { host: Element | null }) {
  const [shown, setShown] = useState<Shown | null>(null);
  const undoSnap = useSyncExternalStore(subscribeUndo, heldUndoSnapshot);

  useEffect(() => {
    let seq = 0;
    const timers = new Set<ReturnType<typeof setTimeout>>();
    const onToast = (event: Event) => {
      const detail = (event as CustomEvent<ToastDetail>).detail;
      const mine = ++seq;
      setShown({ detail, seq: mine });
      const timer = setTimeout(() => {
        timers.delete(timer);
        setShown((current) => (current?.seq === mine ? null : current));
      }, toastMs);
      timers.add(timer);
    };
    window.addEventListener(toastEventName, onToast);
    return () => {
      window.removeEventListener(toastEventName, onToast);
      for (const timer of timers) clearTimeout(timer);
    };
  }, []);

  if (!shown) return null;
  const { detail } = shown;
  const message = typeof detail === 'string' ? detail : detail.msg;
  // Undo only for the deletion whose snapshot is still held: a later change drops it.
  const canUndo = typeof detail !== 'string' && undoSnap !== null && detail.undoSnap === undoSnap;
  const toast = (
    <div className={host ? 'toast' : 'toast floating'} role="status" aria-live="polite">
      <span>{message}</span>
      {canUndo && (
        <button
          type="button"
          className="toast-undo"
          onClick={() => {
            setShown(null);
            undoLastDeletion();
          }}
        >
          Undo
        </button>
      )}
    </div>
  );
  return host ? createPortal(toast, host) : toast;
}
