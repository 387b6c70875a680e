// The lifecycle of a test file whose tests open the UI in either mode: the page a test opens
// is stopped after it, and the test fails when the page threw an uncaught error; the plain
// pages of the file share one static site, started when the first one opens.
import { afterAll, afterEach } from 'vitest';
import type { PageOptions } from './browser';
import type { HarnessOptions } from './harness';
import { openNative, openPlain, startStaticSite, type NativeApp, type PlainApp } from './modes';
import type { SeedSet } from './seed';
import type { StaticServer } from './staticServer';

export interface BothModes {
  plain(seed: SeedSet | null, options: PageOptions, hash?: string): Promise<PlainApp>;
  native(seed: SeedSet | null, options: PageOptions, hash?: string, harness?: HarnessOptions): Promise<NativeApp>;
}

/** Call once at the top of a file. */
export function useBothModes(): BothModes {
  let site: StaticServer | null = null;
  let current: PlainApp | NativeApp | null = null;
  afterEach(async () => {
    const app = current;
    current = null;
    if (!app) return;
    const errors = [...app.pageErrors];
    await app.stop();
    if (errors.length > 0) throw new Error(errors.join('\n'));
  });
  afterAll(async () => site?.close());
  return {
    async plain(seed, options, hash) {
      site ??= await startStaticSite();
      await current?.stop();
      const app = await openPlain(site, seed, options, hash);
      current = app;
      return app;
    },
    async native(seed, options, hash, harness) {
      await current?.stop();
      const app = await openNative(seed, options, hash, harness);
      current = app;
      return app;
    },
  };
}
