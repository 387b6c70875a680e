// The page's inline start-up probe: it must survive the build byte for byte (the content
// security policy allows it by its hash) and report a failed start in the title.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { usePlainSite } from './support/plainSite';
import { distDir, repoRoot } from './support/paths';
import { seededSet } from './support/seed';

const T0 = Date.parse('2026-06-10T08:00:00Z');

function inlineScripts(html: string): string[] {
  return [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]!);
}

const plain = usePlainSite();

describe('start-up probe', () => {
  it('is the first element of the head and the only inline script, unchanged by the build', () => {
    const source = readFileSync(join(repoRoot, 'ui', 'index.html'), 'utf8');
    const built = readFileSync(join(distDir, 'index.html'), 'utf8');
    const [probe] = inlineScripts(source);
    expect(inlineScripts(built)).toEqual([probe]);
    expect(built).toMatch(/<head>\s*<script>/);
    // One module script and one stylesheet, both from ./assets/index-<hash>.
    expect(built.match(/<script type="module" crossorigin src="\.\/assets\/index-[\w-]+\.js"><\/script>/g)).toHaveLength(1);
    expect(built.match(/<link rel="stylesheet" crossorigin href="\.\/assets\/index-[\w-]+\.css">/g)).toHaveLength(1);
  });

  it('builds one script and one stylesheet, and the script evaluates no strings', () => {
    // Beside the bundled font faces, which live in a folder of their own.
    const assets = readdirSync(join(distDir, 'assets')).filter((name) => name !== 'fonts');
    expect(assets.filter((name) => name.endsWith('.js'))).toHaveLength(1);
    expect(assets.filter((name) => name.endsWith('.css'))).toHaveLength(1);
    expect(assets).toHaveLength(2);
    expect(readdirSync(join(distDir, 'assets', 'fonts')).filter((name) => !/\.woff2?$/.test(name))).toEqual([]);
    const script = readFileSync(join(distDir, 'assets', assets.find((name) => name.endsWith('.js'))!), 'utf8');
    expect(script).not.toMatch(/\beval\(|new Function\(/);
  });

  it('reports BLANK when nothing mounts within 2 s', async () => {
    const app = await plain.open(seededSet(), { clockAt: new Date(T0) }, '', []);
    await app.page.route('**/assets/*.js', (route) => route.fulfill({ contentType: 'text/javascript', body: '' }));
    await app.page.reload();
    await app.page.clock.runFor(2_100);
    await expect.poll(() => plain.app.page.title()).toBe('BLANK');
  });

  it('reports an uncaught error, cut to 120 characters', async () => {
    const app = await plain.open(seededSet(), { clockAt: new Date(T0) });
    const message = 'boom '.repeat(40);
    await app.page.route('**/assets/*.js', (route) =>
      route.fulfill({ contentType: 'text/javascript', body: `throw new Error(${JSON.stringify(message)});` }),
    );
    await app.page.reload();
    await expect.poll(() => plain.app.page.title()).toMatch(/^ERR:/);
    const title = await app.page.title();
    expect(title.length).toBe(4 + 120);
    expect(title).toContain('boom boom');
    // Past the probe's 2 s check, the error is still what the title reports.
    await app.page.clock.runFor(2_100);
    expect(await app.page.title()).toBe(title);
  });
});
