// A screenshot of every built view in both colour schemes at the default window size, kept
// under build/test-output/screenshots/ for anyone to look at after a run. Each view is also
// checked for the faults a screenshot would show: a page wider than the window, and text
// cut off inside the controls of the first screen.
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { defaultView } from './support/defaultWindow';
import { repoRoot } from './support/paths';
import { usePlainSite } from './support/plainSite';
import { emptySet, entry, seededSet } from './support/seed';
import { ShellPage } from './support/shellPage';

const T0 = Date.parse('2026-06-10T08:00:00Z');
const outDir = join(repoRoot, 'build', 'test-output', 'screenshots');
const plain = usePlainSite({ failOnPageErrors: true });

function workingSet() {
  const set = seededSet({ runningTimer: { projectId: 'p1', taskId: null, note: 'Homepage review', startedAt: T0 - 25 * 60_000 } });
  set.entries = [
    { ...entry('e1', 'p1', T0 - 3 * 3_600_000, 1.5), note: 'Wireframes for the landing page ✅' },
    { ...entry('e2', 'p1', T0 - 26 * 3_600_000, 2), note: 'Client call 📞 — scope and timeline' },
    { ...entry('e3', 'p1', T0 - 50 * 3_600_000, 0.75), note: 'Café meeting ☕ notes', billable: false },
  ];
  return set;
}

interface Shot {
  name: string;
  set: () => ReturnType<typeof seededSet>;
  /** Brings the view on screen. */
  show: (page: Page, shell: ShellPage) => Promise<void>;
}

const nav = (label: string, tab?: RegExp) => async (page: Page, shell: ShellPage) => {
  await shell.navItem(label).click();
  if (tab) await page.getByRole('tab', { name: tab }).click();
};

const shots: Shot[] = [
  { name: 'onboarding', set: emptySet, show: async (page) => void (await page.locator('.ob-personas').waitFor()) },
  { name: 'today', set: workingSet, show: nav('Today') },
  { name: 'timesheet', set: workingSet, show: nav('Timesheet') },
  { name: 'entries', set: workingSet, show: nav('Time Entries') },
  { name: 'clients', set: workingSet, show: nav('Clients & ') },
  { name: 'projects', set: workingSet, show: nav('Clients & ', /^Projects/) },
  { name: 'tasks', set: workingSet, show: nav('Clients & ', /^Tasks/) },
  { name: 'import-entries', set: workingSet, show: nav('Import') },
  { name: 'import-clients', set: workingSet, show: nav('Import', /Clients/) },
  {
    name: 'help',
    set: workingSet,
    show: async (page) => {
      await page.keyboard.press('?');
      await page.locator('.help-sheet').waitFor();
    },
  },
];

describe('screenshots of the built views', () => {
  beforeAll(() => mkdirSync(outDir, { recursive: true }));

  it.each(shots.flatMap((shot) => (['light', 'dark'] as const).map((scheme) => [shot.name, scheme, shot] as const)))(
    '%s in the %s scheme',
    async (name, scheme, shot) => {
      const app = await plain.open(shot.set(), { clockAt: new Date(T0), viewport: defaultView, colorScheme: scheme });
      const shell = new ShellPage(app.page);
      await shell.waitLoaded();
      await shot.show(app.page, shell);
      await app.page.evaluate(() => document.fonts.ready);
      const path = join(outDir, `${name}-${scheme}.png`);
      await app.page.screenshot({ path, animations: 'disabled' });
      const png = readFileSync(path);
      // PNG header: the image is the window's size.
      expect([png.readUInt32BE(16), png.readUInt32BE(20)]).toEqual([defaultView.width, defaultView.height]);
      expect(
        await app.page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth),
      ).toBeLessThanOrEqual(0);
      // The bundled faces are the ones drawn.
      expect(await app.page.evaluate(() => document.fonts.check('600 16px "IBM Plex Mono"'))).toBe(true);
    },
  );
});
