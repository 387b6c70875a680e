// A screenshot of every built view in both colour schemes at the default window size, kept
// under build/test-output/screenshots/ for anyone to look at after a run. Each view is also
// checked for the faults a screenshot would show: a page wider than the window, and text
// cut off inside the controls and labels on screen.
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { defaultView } from './support/defaultWindow';
import { repoRoot } from './support/paths';
import { usePlainSite } from './support/plainSite';
import { emptySet, entry, seededSet, type SeedSet } from './support/seed';
import { ShellPage } from './support/shellPage';
import { filledSet } from './support/views/filledSet';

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
  set: () => SeedSet;
  /** Brings the view on screen. */
  show: (page: Page, shell: ShellPage) => Promise<void>;
  /** Further screenshots of a long view, each with the heading that names its part scrolled to the middle. */
  parts?: readonly (readonly [suffix: string, heading: string])[];
}

const filled = () => filledSet(T0);

const nav = (label: string, tab?: RegExp) => async (page: Page, shell: ShellPage) => {
  await shell.navItem(label).click();
  if (tab) await page.getByRole('tab', { name: tab }).click();
};

const button = (name: string) => async (page: Page) => void (await page.getByRole('button', { name, exact: true }).click());

const settingsParts = [
  ['tracking', 'Tracking'],
  ['backups', 'Backups & sync'],
  ['email', 'Budget email alerts'],
  ['activity', 'Activity log'],
  ['data', 'Data'],
] as const;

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
  { name: 'timeline', set: filled, show: nav('Timeline') },
  { name: 'invoices', set: filled, show: nav('Invoices'), parts: [['recurring', 'Recurring']] },
  {
    name: 'invoice-builder',
    set: filled,
    show: async (page, shell) => {
      await shell.navItem('Time Entries').click();
      for (const note of ['Wireframes for the landing page ✅', 'Client call 📞 — scope and timeline']) {
        await page.getByLabel(`Select ${note}`, { exact: true }).check();
      }
      await page.getByRole('button', { name: /^Invoice selected/ }).click();
      await page.getByRole('button', { name: 'Create draft invoice' }).waitFor();
    },
  },
  { name: 'estimates', set: filled, show: nav('Estimates') },
  {
    name: 'estimate-builder',
    set: filled,
    show: async (page, shell) => {
      await shell.navItem('Estimates').click();
      await button('＋ New estimate')(page);
      await page.getByLabel('Line 1 description').fill('Workshop 🎨 and follow-up notes');
      await page.getByLabel('Line 1 quantity').fill('3');
      await page.getByLabel('Line 1 rate').fill('95');
    },
  },
  { name: 'expenses', set: filled, show: nav('Expenses') },
  { name: 'reports', set: filled, show: nav('Reports'), parts: [['by-client', 'By client'], ['costs', 'Cost vs revenue']] },
  { name: 'settings', set: filled, show: nav('Settings'), parts: settingsParts },
  // What a user meets in these views beyond the view itself.
  {
    name: 'invoice-menu',
    set: filled,
    show: async (page, shell) => {
      await shell.navItem('Invoices').click();
      await page.locator('tr', { hasText: 'INV-0002' }).click({ button: 'right', position: { x: 40, y: 10 } });
      await page.locator('.ctx-menu').waitFor();
    },
  },
  {
    name: 'settings-clear-log',
    set: filled,
    show: async (page, shell) => {
      await shell.navItem('Settings').click();
      await button('Clear log')(page);
      await page.getByRole('button', { name: 'Confirm clear', exact: true }).evaluate((el) => el.scrollIntoView({ block: 'center' }));
    },
  },
];

/** Text cut off without an ellipsis, or a word broken over two lines, on screen. */
function clippedTexts(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const cut: string[] = [];
    const inView = (box: DOMRect) => box.width > 0 && box.bottom > 0 && box.top < innerHeight;
    for (const el of document.querySelectorAll<HTMLElement>('button, .btn, .chip, label, th, td, .nav-text, .sectlabel, h1, h2, .sub')) {
      const style = getComputedStyle(el);
      if (!inView(el.getBoundingClientRect()) || style.textOverflow === 'ellipsis') continue;
      const hides = style.overflowX !== 'visible' || style.overflow !== 'visible';
      if (hides && el.scrollWidth > el.clientWidth + 1) cut.push(`${el.tagName.toLowerCase()}.${el.className}: ${el.textContent?.slice(0, 60)}`);
    }
    // A control that reaches past the window's right edge is cut by it.
    for (const el of document.querySelectorAll<HTMLElement>('button, input, select, textarea, .chip')) {
      const box = el.getBoundingClientRect();
      if (inView(box) && box.right > innerWidth + 0.5) cut.push(`past the edge: ${el.tagName.toLowerCase()} ${el.textContent?.slice(0, 60) ?? ''}`);
    }
    // A hint cut short inside an empty text box.
    const measure = document.createElement('canvas').getContext('2d')!;
    for (const input of document.querySelectorAll<HTMLInputElement>('input[placeholder]')) {
      const style = getComputedStyle(input);
      if (input.value !== '' || !inView(input.getBoundingClientRect())) continue;
      measure.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
      const room = input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      if (measure.measureText(input.placeholder).width > room + 1) cut.push(`hint cut: ${input.placeholder}`);
    }
    // A number, date or short word broken over two lines. A hyphen before a letter is where
    // prose may break; one before a digit belongs to a number ("INV-0001", "2026-06-01").
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent ?? '';
      for (const word of text.matchAll(/(?:[^\s-]|-(?=\d))+/g)) {
        if (word[0].length < 2 || word[0].length > 24) continue;
        const range = document.createRange();
        range.setStart(node, word.index);
        range.setEnd(node, word.index + word[0].length);
        const lines = new Set([...range.getClientRects()].filter((r) => r.width > 0 && inView(r)).map((r) => Math.round(r.bottom)));
        if (lines.size > 1) cut.push(`broken word: ${word[0]}`);
      }
    }
    return cut;
  });
}

async function shoot(page: Page, file: string): Promise<void> {
  await page.evaluate(() => document.fonts.ready);
  const path = join(outDir, file);
  await page.screenshot({ path, animations: 'disabled' });
  const png = readFileSync(path);
  // PNG header: the image is the window's size.
  expect([png.readUInt32BE(16), png.readUInt32BE(20)]).toEqual([defaultView.width, defaultView.height]);
  expect(await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth)).toBeLessThanOrEqual(0);
  expect(await clippedTexts(page), file).toEqual([]);
}

describe('screenshots of the built views', () => {
  beforeAll(() => mkdirSync(outDir, { recursive: true }));

  it.each(shots.flatMap((shot) => (['light', 'dark'] as const).map((scheme) => [shot.name, scheme, shot] as const)))(
    '%s in the %s scheme',
    async (name, scheme, shot) => {
      const app = await plain.open(shot.set(), { clockAt: new Date(T0), viewport: defaultView, colorScheme: scheme });
      const shell = new ShellPage(app.page);
      await shell.waitLoaded();
      await shot.show(app.page, shell);
      // A toast the view raised on opening (a due template, say) goes before the picture.
      await shell.advance(4_000);
      await expect.poll(() => shell.toast.count()).toBe(0);
      await shoot(app.page, `${name}-${scheme}.png`);
      // The bundled faces are the ones drawn.
      expect(await app.page.evaluate(() => document.fonts.check('600 16px "IBM Plex Mono"'))).toBe(true);
      for (const [suffix, heading] of shot.parts ?? []) {
        await app.page
          .locator('h2, .sectlabel', { hasText: heading })
          .first()
          .evaluate((el) => el.scrollIntoView({ block: 'center' }));
        await shoot(app.page, `${name}-${suffix}-${scheme}.png`);
      }
    },
  );
});
