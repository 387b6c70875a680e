import { describe, expect, it } from 'vitest';
import { keyHint } from './keyHint';

describe('keyHint', () => {
  it.each([
    ['Mod+1', 'Ctrl+1', '⌘1'],
    ['Mod+,', 'Ctrl+,', '⌘,'],
    ['Mod+I', 'Ctrl+I', '⌘I'],
    ['Mod+Ctrl+S', 'Ctrl+S', '⌘Ctrl+S'],
    ['Mod++', 'Ctrl++', '⌘+'],
    ['Esc', 'Esc', 'Esc'],
    ['?', '?', '?'],
  ])('%s reads %s on Linux and %s on macOS', (shortcut, linux, mac) => {
    expect(keyHint(shortcut, 'other')).toBe(linux);
    expect(keyHint(shortcut, 'mac')).toBe(mac);
  });

  it('names the Linux modifier in a plain page under jsdom', () => {
    expect(keyHint('Mod+F')).toBe('Ctrl+F');
  });
});
