// A rule whose selector reaches every element's ::before or ::after makes the engine work out
// both pseudo-elements' style for each element it styles, which doubled the style work of a
// view's new rows in WebKitGTK. Pseudo-elements are styled where one is drawn.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';

const uiRoot = join(__dirname, '..', '..');

function stylesheets(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((item) => {
    const path = join(folder, item.name);
    if (item.isDirectory()) return item.name === 'node_modules' ? [] : stylesheets(path);
    return item.name.endsWith('.css') ? [path] : [];
  });
}

/** The selectors of every style rule in `css`, @-rules' own preludes left out. */
function selectors(css: string): string[] {
  const bare = css.replace(/\/\*[\s\S]*?\*\//g, '').replace(/"[^"]*"|'[^']*'/g, '""');
  const found: string[] = [];
  for (const match of bare.matchAll(/([^{}]+)\{/g)) {
    const prelude = match[1]!.trim();
    if (prelude.startsWith('@') || /^(from|to|[\d.]+%)(\s*,\s*(from|to|[\d.]+%))*$/.test(prelude)) continue;
    found.push(...prelude.split(',').map((selector) => selector.trim()));
  }
  return found;
}

/** True when the selector's last compound is a bare ::before or ::after, or one after `*`. */
function reachesEveryPseudoElement(selector: string): boolean {
  return /(^|[\s>+~])\*?::?(before|after)$/.test(selector);
}

describe('pseudo-element rules', () => {
  it('tells a rule for every pseudo-element from one for a chosen element', () => {
    expect(['*::before', '::after', '.a *::after', 'ul > :before'].map(reachesEveryPseudoElement)).toEqual([true, true, true, true]);
    expect(['input::before', '.live::before', '*', 'a:hover::after'].map(reachesEveryPseudoElement)).toEqual([false, false, false, false]);
  });

  it('no stylesheet styles every element ::before or ::after', () => {
    const files = stylesheets(uiRoot);
    expect(files.length).toBeGreaterThan(0);
    const offending = files.flatMap((file) => selectors(readFileSync(file, 'utf8')).filter(reachesEveryPseudoElement).map((s) => `${relative(uiRoot, file)}: ${s}`));
    expect(offending).toEqual([]);
  });
});
