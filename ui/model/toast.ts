import type { DataSet } from './types';

/** The window event that feeds the toast line. */
export const toastEventName = 'brevlin-toast';

/** A plain message, or a deletion's message with the snapshot its undo restores. */
export type ToastDetail = string | { msg: string; undoSnap: DataSet };

/** Shows a toast by dispatching the toast window event; the root's toast bar listens. */
export function showToast(detail: ToastDetail): void {
  window.dispatchEvent(new CustomEvent<ToastDetail>(toastEventName, { detail }));
}
