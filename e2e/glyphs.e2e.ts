// Every character the interface writes outside ASCII, and the symbols, emoji and scripts that
// ordinary notes hold, has a font: an installed one (as fontconfig lists it) or one of the
// faces bundled with the page. Without one, WebKit draws an empty box.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';
import { distDir, repoRoot, requireDist } from './support/paths';
import { filledSet } from './support/views/filledSet';

type Ranges = [number, number][];

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === 'testing' ? [] : sourceFiles(path);
    return /\.(tsx?|html)$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

/** Code points above ASCII outside comments, with the first file that uses each. */
function interfaceCharacters(): Map<number, string> {
  const found = new Map<number, string>();
  for (const file of sourceFiles(join(repoRoot, 'ui'))) {
    const text = readFileSync(file, 'utf8')
      .replace(/\/\*[\s\S]*?\*\//g, '')
      .replace(/(^|\s)\/\/[^\n]*/g, '$1');
    for (const char of text) {
      const code = char.codePointAt(0)!;
      if (code > 0x7f && !found.has(code)) found.set(code, relative(repoRoot, file));
    }
  }
  return found;
}

/** What ordinary notes hold: accented Latin, other scripts, symbols and emoji. */
const noteSamples = 'éüßñøåçœłőčž ΓειάПривет日本語中文 ✅❤️☕⭐✔✗★☆♥→⇒±×÷°€£¥ 😀😂🎉👍🙏🔥🚀💡📅📌🤔🧑‍💻🏗️🎨🍕';

function parseRanges(text: string): Ranges {
  return text
    .split(/[\s,]+/)
    .filter(Boolean)
    .map((part) => {
      const [from, to] = part.replace(/^U\+/i, '').split('-');
      return [parseInt(from!, 16), parseInt(to ?? from!, 16)] as [number, number];
    });
}

function installedCoverage(): Ranges {
  const out = execFileSync('fc-list', ['--format', '%{charset}\n'], { encoding: 'utf8' });
  return out.split('\n').flatMap(parseRanges);
}

function builtStylesheet(): string {
  const assets = join(requireDist(), 'assets');
  return readdirSync(assets)
    .filter((name) => name.endsWith('.css'))
    .map((name) => readFileSync(join(assets, name), 'utf8'))
    .join('\n');
}

/** The unicode ranges of the bundled faces, from the built stylesheet. */
function bundledCoverage(): Ranges {
  return [...builtStylesheet().matchAll(/@font-face\s*{([^}]*)}/g)].flatMap(([, body]) => {
    const range = /unicode-range:\s*([^;}]+)/.exec(body!);
    return range ? parseRanges(range[1]!) : [];
  });
}

const covered = (ranges: Ranges, code: number) => ranges.some(([from, to]) => code >= from && code <= to);
const hex = (code: number) => `U+${code.toString(16).toUpperCase().padStart(4, '0')}`;

describe('glyph coverage', () => {
  const installed = installedCoverage();
  const bundled = bundledCoverage();
  // Joiners and variation selectors draw nothing of their own.
  const invisible = (code: number) => code === 0x200d || (code >= 0xfe00 && code <= 0xfe0f);

  it('finds the installed fonts and the bundled faces it checks against', () => {
    expect(installed.length).toBeGreaterThan(0);
    expect(bundled.length).toBeGreaterThan(0);
    expect(readdirSync(join(distDir, 'assets', 'fonts')).some((name) => name.startsWith('ibm-plex-mono-latin-400'))).toBe(true);
    expect(readdirSync(join(distDir, 'assets', 'fonts')).some((name) => name.startsWith('space-grotesk-latin-700'))).toBe(true);
  });

  it('has a font for every character the interface writes', () => {
    const chars = interfaceCharacters();
    expect(chars.size).toBeGreaterThan(10);
    const missing = [...chars]
      .filter(([code]) => !invisible(code) && !covered(installed, code) && !covered(bundled, code))
      .map(([code, file]) => `${hex(code)} ${String.fromCodePoint(code)} (${file})`);
    expect(missing).toEqual([]);
  });

  it('has a font for the symbols, scripts and emoji of ordinary notes', () => {
    const missing = [...noteSamples]
      .map((char) => char.codePointAt(0)!)
      .filter((code) => code > 0x7f && !invisible(code) && !covered(installed, code))
      .map((code) => `${hex(code)} ${String.fromCodePoint(code)}`);
    expect(missing).toEqual([]);
  });

  it('has a font for every character of the data set the screenshots fill the views with', () => {
    const text = JSON.stringify(filledSet(Date.parse('2026-06-10T08:00:00Z')));
    const missing = [...new Set(text)]
      .map((char) => char.codePointAt(0)!)
      .filter((code) => code > 0x7f && !invisible(code) && !covered(installed, code) && !covered(bundled, code))
      .map((code) => `${hex(code)} ${String.fromCodePoint(code)}`);
    expect(missing).toEqual([]);
  });

  // A family the machine lacks still costs the font matcher a search the first time text is
  // laid out in it, and the first screen's layout waits for it.
  it('names only bundled faces and generic families in the font stacks', () => {
    const css = builtStylesheet();
    const bundledFamilies = new Set(
      [...css.matchAll(/@font-face\s*{[^}]*font-family:\s*['"]?([^;'"}]+)/g)].map(([, family]) => family!.trim()),
    );
    const generic = new Set(['serif', 'sans-serif', 'monospace', 'cursive', 'fantasy', 'system-ui', 'emoji', 'math']);
    const stacks = [...css.matchAll(/--font-[a-z]+:\s*([^;}]+)/g)].map(([, stack]) => stack!);
    expect(stacks.length).toBeGreaterThanOrEqual(3);
    const unknown = stacks
      .flatMap((stack) => stack.split(','))
      .map((family) => family.trim().replace(/^['"]|['"]$/g, ''))
      .filter((family) => !bundledFamilies.has(family) && !generic.has(family));
    expect(unknown).toEqual([]);
  });

  it('reads fontconfig ranges and stylesheet ranges alike', () => {
    expect(parseRanges('20-7e a0-17f 2014')).toEqual([[0x20, 0x7e], [0xa0, 0x17f], [0x2014, 0x2014]]);
    expect(parseRanges('U+0000-00FF,U+0131, U+2000-206F')).toEqual([[0, 0xff], [0x131, 0x131], [0x2000, 0x206f]]);
    expect(covered([[0x20, 0x7e]], 0x7f)).toBe(false);
  });
});
