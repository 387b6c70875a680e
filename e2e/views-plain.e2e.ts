// The tracking, catalogue and invoice views as a plain page, data in browser storage.
import { describe, it } from 'vitest';
import { usePlainSite } from './support/plainSite';
import { ShellPage } from './support/shellPage';
import { flows, T0, type SavedSet } from './support/views/flows';
import { estimateFlows } from './support/views/estimateFlows';
import { invoiceFlows } from './support/views/invoiceFlows';

const plain = usePlainSite();

describe('views in the browser', () => {
  for (const flow of [...flows, ...invoiceFlows, ...estimateFlows]) {
    it(flow.name, async () => {
      const app = await plain.open(flow.seed, { clockAt: new Date(T0) }, flow.hash ?? '');
      const shell = new ShellPage(app.page);
      await shell.waitLoaded();
      await flow.run({
        page: app.page,
        shell,
        async saved() {
          // Past the store's 250 ms delayed save.
          await plain.app.page.waitForTimeout(400);
          return (await shell.browserDataSet()) as unknown as SavedSet;
        },
      });
      if (app.pageErrors.length > 0) throw new Error(app.pageErrors.join('\n'));
    });
  }
});
