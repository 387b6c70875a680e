import { useEffect, useRef } from 'react';
import { getDataSet } from '../model/store';
import { shortcutFor } from './shortcuts';
import { searchInputId } from './Toolbar';
import { deleteWithUndo, heldUndoSnapshot, undoLastDeletion } from './undo';
import { entriesListRules } from './viewTable';

export interface ShortcutState {
  view: string;
  focusedRow: number;
  search: string;
  helpOpen: boolean;
}

export interface ShortcutSetters {
  setView: (view: string) => void;
  toggleSidebar: () => void;
  openHelp: () => void;
  setFocusedRow: (row: number) => void;
}

/** The window-level shortcuts, from mount to unmount; the listener reads the latest state. */
export function useKeyboardShortcuts(state: ShortcutState, setters: ShortcutSetters): void {
  const latest = useRef({ state, setters });
  latest.current = { state, setters };
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const { state: now, setters: act } = latest.current;
      const action = shortcutFor(
        { key: event.key, metaKey: event.metaKey, ctrlKey: event.ctrlKey, target: event.target },
        { view: now.view, helpOpen: now.helpOpen, undoHeld: heldUndoSnapshot() !== null },
      );
      if (!action) return;
      if ('go' in action) act.setView(action.go);
      else if ('undo' in action) undoLastDeletion();
      else if ('toggleSidebar' in action) act.toggleSidebar();
      else if ('focusSearch' in action) document.getElementById(searchInputId)?.focus();
      else if ('help' in action) {
        act.openHelp();
        return; // "?" keeps its default
      } else {
        const db = getDataSet();
        const shown = entriesListRules.shownEntries(db, now.search);
        if ('row' in action) {
          if (action.row === 'down') act.setFocusedRow(Math.min(now.focusedRow + 1, shown.length - 1));
          else act.setFocusedRow(Math.max(now.focusedRow - 1, 0));
        } else {
          const entry = now.focusedRow >= 0 ? shown[now.focusedRow] : undefined;
          if (!entry || entriesListRules.isLocked(entry, db, Date.now())) return;
          deleteWithUndo((draft) => {
            draft.entries = draft.entries.filter((e) => e.id !== entry.id);
          }, 'Deleted entry');
        }
      }
      event.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}
