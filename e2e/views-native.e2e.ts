// The same flows against the native side: the real dispatcher and a real timesheet.db.
import { afterEach, describe, it } from 'vitest';
import { openNative, type NativeApp } from './support/modes';
import { ShellPage } from './support/shellPage';
import { flows, T0, type SavedSet } from './support/views/flows';
import { estimateFlows } from './support/views/estimateFlows';
import { invoiceFlows } from './support/views/invoiceFlows';

let app: NativeApp | null = null;

afterEach(async () => {
  await app?.stop();
  app = null;
});

describe('views against the database', () => {
  for (const flow of [...flows, ...invoiceFlows, ...estimateFlows]) {
    it(flow.name, async () => {
      app = await openNative(flow.seed, { clockAt: new Date(T0) }, flow.hash ?? '');
      const shell = new ShellPage(app.page);
      await shell.waitLoaded();
      await flow.run({
        page: app.page,
        shell,
        async saved() {
          // Past the store's 250 ms delayed save and its round trip to the harness.
          await app!.page.waitForTimeout(600);
          return app!.harness.storedDataSet() as unknown as SavedSet;
        },
      });
      if (app.pageErrors.length > 0) throw new Error(app.pageErrors.join('\n'));
    });
  }
});
