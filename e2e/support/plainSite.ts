// The lifecycle every plain-page test file shares: one static site of the built UI for the
// file, and the page each test opens on it, stopped after the test.
import { afterAll, afterEach, beforeAll } from 'vitest';
import { openPlain, startStaticSite, type PlainApp } from './modes';
import type { StaticServer } from './staticServer';

type OpenArgs = Parameters<typeof openPlain> extends [StaticServer, ...infer Rest] ? Rest : never;

export interface PlainSite {
  /** Opens the UI for this test; the page is stopped after the test. */
  open(...args: OpenArgs): Promise<PlainApp>;
  /** The page the running test opened. */
  readonly app: PlainApp;
}

/**
 * Call once at the top of a file or describe block. With `failOnPageErrors`, a test whose page
 * threw an uncaught error fails after its page has been stopped.
 */
export function usePlainSite(options: { failOnPageErrors?: boolean } = {}): PlainSite {
  let site: StaticServer | null = null;
  let current: PlainApp | null = null;
  beforeAll(async () => {
    site = await startStaticSite();
  });
  afterAll(async () => {
    await site?.close();
  });
  afterEach(async () => {
    const app = current;
    current = null;
    if (!app) return;
    const errors = [...app.pageErrors];
    await app.stop();
    if (options.failOnPageErrors && errors.length > 0) throw new Error(errors.join('\n'));
  });
  return {
    async open(...args: OpenArgs) {
      if (!site) throw new Error('the static site is not running');
      await current?.stop();
      current = await openPlain(site, ...args);
      return current;
    },
    get app() {
      if (!current) throw new Error('no page is open in this test');
      return current;
    },
  };
}
