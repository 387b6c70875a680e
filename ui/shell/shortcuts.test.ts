import { describe, expect, it } from 'vitest';
import { shortcutFor, type KeyInput, type ShortcutContext } from './shortcuts';

const context: ShortcutContext = { view: 'today', helpOpen: false, undoHeld: true };

function key(k: string, mods: Partial<KeyInput> = {}, target: EventTarget | null = document.body): KeyInput {
  return { key: k, metaKey: false, ctrlKey: false, target, ...mods };
}

function element(html: string): HTMLElement {
  const box = document.createElement('div');
  box.innerHTML = html;
  return box.firstElementChild as HTMLElement;
}

describe('shortcuts', () => {
  it.each([
    [key('1', { ctrlKey: true }), { go: 'today' }],
    [key('2', { metaKey: true }), { go: 'entries' }],
    [key('6', { ctrlKey: true }), { go: 'timeline' }],
    [key('I', { ctrlKey: true }), { go: 'builder' }],
    [key(',', { ctrlKey: true }), { go: 'settings' }],
    [key('Z', { ctrlKey: true }), { undo: true }],
    [key('s', { ctrlKey: true, metaKey: true }), { toggleSidebar: true }],
    [key('s', { ctrlKey: true }), { toggleSidebar: true }],
    [key('s', { metaKey: true }), null],
    [key('f', { ctrlKey: true }), { focusSearch: true }],
    [key('?'), { help: true }],
    [key('1'), null],
  ])('%j', (input, action) => {
    expect(shortcutFor(input, context)).toEqual(action);
  });

  it('leaves undo and help to text fields, and does nothing without a snapshot', () => {
    const input = element('<input type="text">');
    expect(shortcutFor(key('z', { ctrlKey: true }, input), context)).toBeNull();
    expect(shortcutFor(key('?', {}, element('<textarea></textarea>')), context)).toBeNull();
    expect(shortcutFor(key('z', { ctrlKey: true }), { ...context, undoHeld: false })).toBeNull();
    expect(shortcutFor(key('?'), { ...context, helpOpen: true })).toBeNull();
    const editable = element('<div contenteditable="true"></div>');
    Object.defineProperty(editable, 'isContentEditable', { value: true });
    expect(shortcutFor(key('?', {}, editable), context)).toBeNull();
    // A checkbox is no text field: undo works while one has the focus.
    expect(shortcutFor(key('z', { ctrlKey: true }, element('<input type="checkbox">')), context)).toEqual({ undo: true });
  });

  it('moves and deletes the focused entry only on the entries view and never from an editing element', () => {
    const entries = { ...context, view: 'entries' };
    expect(shortcutFor(key('ArrowDown'), entries)).toEqual({ row: 'down' });
    expect(shortcutFor(key('ArrowUp'), entries)).toEqual({ row: 'up' });
    expect(shortcutFor(key('Delete'), entries)).toEqual({ deleteRow: true });
    expect(shortcutFor(key('Backspace'), entries)).toEqual({ deleteRow: true });
    expect(shortcutFor(key('Delete'), context)).toBeNull();
    const editable = element('<div contenteditable="true"></div>');
    // jsdom does not compute isContentEditable; the browser does.
    Object.defineProperty(editable, 'isContentEditable', { value: true });
    for (const target of [
      element('<input type="text">'),
      element('<input type="checkbox">'),
      element('<select><option>a</option></select>'),
      element('<textarea></textarea>'),
      editable,
    ]) {
      expect(shortcutFor(key('Backspace', {}, target), entries)).toBeNull();
      expect(shortcutFor(key('Delete', {}, target), entries)).toBeNull();
    }
  });
});
