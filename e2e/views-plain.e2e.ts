// The tracking and catalogue views as a plain page, data in browser storage.
import { afterAll, afterEach, beforeAll, describe, it } from 'vitest';
import { openPlain, startStaticSite, type PlainApp } from './support/modes';
import { ShellPage } from './support/shellPage';
import type { StaticServer } from './support/staticServer';
import { flows, T0, type SavedSet } from './support/views/flows';

let site: StaticServer;
let app: PlainApp | null = null;

beforeAll(async () => {
  site = await startStaticSite();
});
afterAll(async () => {
  await site.close();
});
afterEach(async () => {
  await app?.stop();
  app = null;
});

describe('views in the browser', () => {
  for (const flow of flows) {
    it(flow.name, async () => {
      app = await openPlain(site, flow.seed, { clockAt: new Date(T0) }, flow.hash ?? '');
      const shell = new ShellPage(app.page);
      await shell.waitLoaded();
      await flow.run({
        page: app.page,
        shell,
        async saved() {
          // Past the store's 250 ms delayed save.
          await app!.page.waitForTimeout(400);
          return (await shell.browserDataSet()) as unknown as SavedSet;
        },
      });
      if (app.pageErrors.length > 0) throw new Error(app.pageErrors.join('\n'));
    });
  }
});
