// The window-level keyboard shortcuts as a pure decision: "mod" is the Meta or the Ctrl key,
// as the hints of keyHint name it ("Mod+1" reads "Ctrl+1" on Linux).

export interface KeyInput {
  key: string;
  metaKey: boolean;
  ctrlKey: boolean;
  /** Where the key came from. */
  target: EventTarget | null;
}

export type ShortcutAction =
  | { go: string }
  | { undo: true }
  | { toggleSidebar: true }
  | { focusSearch: true }
  | { help: true }
  | { row: 'down' | 'up' }
  | { deleteRow: true };

export interface ShortcutContext {
  view: string;
  helpOpen: boolean;
  undoHeld: boolean;
}

const viewKeys: Record<string, string> = {
  '1': 'today',
  '2': 'entries',
  '3': 'clients',
  '4': 'invoices',
  '5': 'timesheet',
  '6': 'timeline',
  i: 'builder',
  ',': 'settings',
};

/** An input that takes text (not a checkbox or a button), a text area or editable content. */
export function isTextField(target: EventTarget | null): boolean {
  if (typeof HTMLElement === 'undefined' || !(target instanceof HTMLElement)) return false;
  if (target instanceof HTMLTextAreaElement || target.isContentEditable) return true;
  if (!(target instanceof HTMLInputElement)) return false;
  return !['checkbox', 'radio', 'button', 'submit', 'reset', 'range', 'color', 'file', 'image'].includes(target.type);
}

/** Any element that edits or picks a value: inputs, selects, text areas, editable content. */
export function isEditingTarget(target: EventTarget | null): boolean {
  if (typeof HTMLElement === 'undefined' || !(target instanceof HTMLElement)) return false;
  if (target instanceof HTMLInputElement || target instanceof HTMLSelectElement || target instanceof HTMLTextAreaElement) {
    return true;
  }
  return target.isContentEditable;
}

/** The first matching shortcut row, or null when the key is not a shortcut here. */
export function shortcutFor(input: KeyInput, context: ShortcutContext): ShortcutAction | null {
  const mod = input.metaKey || input.ctrlKey;
  const key = input.key.length === 1 ? input.key.toLowerCase() : input.key;
  if (mod && Object.hasOwn(viewKeys, key)) return { go: viewKeys[key]! };
  if (mod && key === 'z' && context.undoHeld && !isTextField(input.target)) return { undo: true };
  // Mod+Ctrl+S; with Mod taken by Ctrl on Linux, Ctrl+S alone does the same.
  if (input.ctrlKey && key === 's') return { toggleSidebar: true };
  if (mod && key === 'f') return { focusSearch: true };
  if (input.key === '?' && !context.helpOpen && !isTextField(input.target)) return { help: true };
  if (context.view === 'entries' && !isEditingTarget(input.target)) {
    if (input.key === 'ArrowDown') return { row: 'down' };
    if (input.key === 'ArrowUp') return { row: 'up' };
    if (input.key === 'Delete' || input.key === 'Backspace') return { deleteRow: true };
  }
  return null;
}
