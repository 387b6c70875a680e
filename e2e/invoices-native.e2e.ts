// The invoice flows against the native side: the real dispatcher and a real timesheet.db.
import { afterEach, describe, it } from 'vitest';
import { openNative, type NativeApp } from './support/modes';
import { ShellPage } from './support/shellPage';
import { T0 } from './support/views/flows';
import { invoiceFlows } from './support/views/invoiceFlows';

let app: NativeApp | null = null;

afterEach(async () => {
  await app?.stop();
  app = null;
});

describe('invoices against the database', () => {
  for (const flow of invoiceFlows) {
    it(flow.name, async () => {
      app = await openNative(flow.seed, { clockAt: new Date(T0) }, flow.hash ?? '', { fakeOpener: true });
      const shell = new ShellPage(app.page);
      await shell.waitLoaded();
      await flow.run({
        page: app.page,
        shell,
        async saved() {
          await app!.page.waitForTimeout(600);
          return app!.harness.storedDataSet() as never;
        },
      });
      if (app.pageErrors.length > 0) throw new Error(app.pageErrors.join('\n'));
    });
  }
});
