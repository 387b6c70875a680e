// Shortcut hints as the platform writes them. Shortcuts are named once, platform-neutrally
// ("Mod+1", "Mod+Ctrl+S", "Esc"); "Mod" is the command key on macOS and Ctrl elsewhere, so on
// Linux "Mod+Ctrl+S" is plain Ctrl+S, which the window's key handler takes for the same action.

export type KeyPlatform = 'mac' | 'other';

export function keyPlatform(): KeyPlatform {
  if (typeof navigator === 'undefined') return 'other';
  return /Mac/.test(navigator.platform) ? 'mac' : 'other';
}

/** The hint for one shortcut: "Mod+1" is "Ctrl+1" on Linux and "⌘1" on macOS. */
export function keyHint(shortcut: string, platform: KeyPlatform = keyPlatform()): string {
  const parts = shortcut.split(/\+(?!$)/);
  if (platform === 'mac') {
    return parts.map((part, i) => (part === 'Mod' ? '⌘' : i < parts.length - 1 ? `${part}+` : part)).join('');
  }
  const named = parts.map((part) => (part === 'Mod' ? 'Ctrl' : part));
  return named.filter((part, i) => named.indexOf(part) === i).join('+');
}
