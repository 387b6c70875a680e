// Text drawn in the persona's accent reads at WCAG AA (4.5:1) for every persona in both
// colour schemes: the wordmark dot, section labels, the running row and the live strip's
// time, the accent buttons and badges, the current onboarding step, and in the reports and
// settings views their section labels and a thin margin; and the warning colour of a menu's
// destructive item.
import type { Locator } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { personas } from '../ui/model/personaList';
import { textContrast } from './support/contrast';
import { usePlainSite } from './support/plainSite';
import { emptySet, entry, seededSet } from './support/seed';
import { ShellPage } from './support/shellPage';
import { filledSet } from './support/views/filledSet';

const T0 = Date.parse('2026-06-10T08:00:00Z');
const AA = 4.5;

const plain = usePlainSite();

const slugs = personas.map((persona) => persona.slug);
const schemes = ['light', 'dark'] as const;

async function ratiosOf(elements: Record<string, Locator>): Promise<Record<string, number>> {
  const ratios: Record<string, number> = {};
  for (const [name, element] of Object.entries(elements)) {
    await element.waitFor();
    ratios[name] = Math.round((await textContrast(element)) * 100) / 100;
  }
  return ratios;
}

function expectReadable(scheme: string, ratios: Record<string, number>) {
  for (const [name, ratio] of Object.entries(ratios)) {
    expect(ratio, `${scheme} ${name}: ${JSON.stringify(ratios)}`).toBeGreaterThanOrEqual(AA);
  }
}

describe('accent text contrast', () => {
  it.each(slugs)('%s: the shell, Today and the help sheet in both schemes', async (slug) => {
    const set = seededSet({ persona: slug, runningTimer: { projectId: 'p1', taskId: null, note: '', startedAt: T0 - 60_000 } });
    set.entries = [entry('e1', 'p1', T0 - 3 * 3_600_000, 1)];
    const app = await plain.open(set, { clockAt: new Date(T0) });
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();
    const page = app.page;
    const elements = {
      'wordmark dot': page.locator('.wordmark span'),
      'running row': page.locator('tr', { hasText: '— running' }),
      'live strip time': shell.stripTime,
      'stop button': page.locator('main .btn.signal').first(),
      'unbilled badge': page.locator('.nav-badge').first(),
    };
    for (const scheme of schemes) {
      await page.emulateMedia({ colorScheme: scheme });
      expectReadable(scheme, await ratiosOf(elements));
    }
    await page.keyboard.press('?');
    for (const scheme of schemes) {
      await page.emulateMedia({ colorScheme: scheme });
      expectReadable(scheme, await ratiosOf({ 'help section label': page.locator('.help-sheet .sectlabel').first() }));
    }
  });

  it.each(slugs)('%s: the reports and settings views in both schemes', async (slug) => {
    // A cost rate close to the rate leaves a thin margin, which the cost table marks in the accent.
    const set = seededSet({ persona: slug });
    set.projects[0]!.costRate = 70;
    set.entries = [entry('e1', 'p1', T0 - 3 * 3_600_000, 2)];
    const app = await plain.open(set, { clockAt: new Date(T0) }, 'reports');
    const page = app.page;
    await new ShellPage(page).waitLoaded();
    const costRows = page.locator('h2:text-is("Cost vs revenue") ~ table').first().locator('tbody tr');
    const reports = {
      'report section label': page.locator('h2.sectlabel').first(),
      'thin margin': costRows.first().locator('td').nth(3),
      'thin margin percent': costRows.first().locator('td').nth(4),
    };
    await expect.poll(() => reports['thin margin percent'].textContent()).toBe('13%');
    for (const scheme of schemes) {
      await page.emulateMedia({ colorScheme: scheme });
      expectReadable(scheme, await ratiosOf(reports));
    }
    await page.getByRole('button', { name: /^Settings/ }).click();
    const settings = { 'settings card label': page.locator('.settings-view .sectlabel').first() };
    for (const scheme of schemes) {
      await page.emulateMedia({ colorScheme: scheme });
      expectReadable(scheme, await ratiosOf(settings));
    }
  });

  it('the invoice menu\'s destructive item in both schemes', async () => {
    const app = await plain.open(filledSet(T0), { clockAt: new Date(T0) });
    const page = app.page;
    const shell = new ShellPage(page);
    await shell.waitLoaded();
    await shell.navItem('Invoices').click();
    await page.locator('tr', { hasText: 'INV-0002' }).click({ button: 'right', position: { x: 40, y: 10 } });
    for (const scheme of schemes) {
      await page.emulateMedia({ colorScheme: scheme });
      expectReadable(scheme, await ratiosOf({ 'void invoice': page.locator('.ctx-menu button.danger', { hasText: 'Void invoice' }) }));
    }
  });

  it.each(slugs)('%s: the current onboarding step in both schemes', async (slug) => {
    const set = emptySet();
    set.settings.persona = slug;
    const app = await plain.open(set, { clockAt: new Date(T0) });
    const page = app.page;
    for (const scheme of schemes) {
      await page.emulateMedia({ colorScheme: scheme });
      expectReadable(
        scheme,
        await ratiosOf({
          'first step': page.locator('.ob-steps .on'),
          'chosen persona': page.locator('.ob-personas button[aria-pressed="true"] b'),
        }),
      );
    }
    await page.getByRole('button', { name: 'Next →' }).click();
    for (const scheme of schemes) {
      await page.emulateMedia({ colorScheme: scheme });
      expectReadable(scheme, await ratiosOf({ 'second step': page.locator('.ob-steps .on'), 'welcome dot': page.locator('.ob-card h2 span') }));
    }
  });
});
