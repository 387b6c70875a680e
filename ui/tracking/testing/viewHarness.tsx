// Test support for the views: a store seeded with a data set, the collected toasts, and the
// root's delete-with-undo wired as it is in the running application.
import { afterEach, beforeEach } from 'vitest';
import { cleanup } from '@testing-library/react';
import { getDataSet, replaceDataSet } from '../../model/store';
import { toastEventName, type ToastDetail } from '../../model/toast';
import type { DataSet } from '../../model/types';
import { deleteWithUndo, setActiveDeleteHandler } from '../../shell/undo';

export interface ViewHarness {
  toasts: string[];
  /** The details as sent, deletions with their snapshots. */
  details: ToastDetail[];
  seed: (db: DataSet) => void;
  current: () => DataSet;
}

/** Registers before/after hooks; call once at the top of a test file. */
export function useViewHarness(): ViewHarness {
  const harness: ViewHarness = {
    toasts: [],
    details: [],
    seed: (db) => replaceDataSet(db, false),
    current: getDataSet,
  };
  const onToast = (event: Event) => {
    const detail = (event as CustomEvent<ToastDetail>).detail;
    harness.details.push(detail);
    harness.toasts.push(typeof detail === 'string' ? detail : detail.msg);
  };
  beforeEach(() => {
    harness.toasts.length = 0;
    harness.details.length = 0;
    window.addEventListener(toastEventName, onToast);
    setActiveDeleteHandler(deleteWithUndo);
  });
  afterEach(() => {
    cleanup();
    window.removeEventListener(toastEventName, onToast);
    setActiveDeleteHandler(null);
  });
  return harness;
}
