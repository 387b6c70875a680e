// The settings view as a plain page: the data-set fields typed and pasted, the persona, the
// activity log, the update check and the JSON export, data in browser storage.
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { usePlainSite } from './support/plainSite';
import { seededSet } from './support/seed';
import { SettingsPage } from './support/settings/settingsPage';
import { ShellPage } from './support/shellPage';

const T0 = Date.parse('2026-06-10T08:00:00Z');

describe('settings in the browser', () => {
  const plain = usePlainSite({ failOnPageErrors: true });

  async function open(settings: Record<string, unknown> = {}, extra: Record<string, unknown> = {}) {
    const app = await plain.open({ ...seededSet(settings), ...extra }, { clockAt: new Date(T0) }, 'settings');
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();
    return { page: app.page, shell, view: new SettingsPage(app.page) };
  }

  async function stored(page: Page, shell: ShellPage): Promise<Record<string, unknown>> {
    // Past the store's 250 ms delayed save.
    await page.waitForTimeout(400);
    return (await shell.browserDataSet()).settings;
  }

  it('stores typed and pasted numbers as converted, clamped values and shows them on leaving', async () => {
    const { page, shell, view } = await open({ timelineEnabled: true });
    await view.typeInto('Default tax %', '12.5');
    await view.typeInto('Idle detection after (minutes)', '0');
    await view.pasteInto('Payment due (days)', '-5');
    await view.pasteInto('Sample every (seconds, 10-60)', '90');
    await view.pasteInto('Daily goal (hours, 0 = off)', '2.5');
    await view.typeInto('Name', 'Acme Studio');
    await view.pasteInto('Tax label', 'VAT');
    expect(await stored(page, shell)).toMatchObject({
      taxRate: 12.5,
      idleMinutes: 10,
      dueDays: 0,
      timelineIntervalSec: 60,
      dailyGoalHours: 2.5,
      businessName: 'Acme Studio',
      taxLabel: 'VAT',
    });
    expect(await view.field('Idle detection after (minutes)').inputValue()).toBe('10');
    expect(await view.field('Payment due (days)').inputValue()).toBe('0');
    expect(await view.field('Sample every (seconds, 10-60)').inputValue()).toBe('60');
    await page.reload();
    await shell.waitLoaded();
    expect(await view.field('Default tax %').inputValue()).toBe('12.5');
    expect(await view.card('Backups & sync').textContent()).toContain('Loading…');
    expect(await view.card('Budget email alerts').textContent()).toContain('Email alerts run in the desktop app only.');
  });

  it('renames the nouns when the persona changes, and says updates need the desktop app', async () => {
    const { page, shell, view } = await open();
    await page.getByLabel(/speaks your language/).selectOption('law-firms');
    expect(await stored(page, shell)).toMatchObject({ persona: 'law-firms' });
    expect(await shell.sidebar.textContent()).toContain('Matters');
    await view.button('Check for updates').click();
    await shell.expectToast('Updates available only in the desktop app.');
  });

  it('clears the activity log after the confirmation and exports the whole set as JSON', async () => {
    const activity = [{ id: 'a1', ts: T0 - 60_000, kind: 'import', detail: 'Imported 3 entries' }];
    const { page, shell, view } = await open({ businessName: 'Acme' }, { activity });
    const log = view.card('Activity log');
    expect(await log.textContent()).toContain('1 entry kept');

    const file = await shell.download(() => view.button('Export backup .json').click());
    expect(file.suggestedFilename()).toBe('brevlin-backup.json');
    await shell.expectToast('Backup downloaded. Saved as brevlin-backup.json.');
    const text = readFileSync(await file.path(), 'utf8');
    const exported = JSON.parse(text) as { settings: { businessName: string }; activity: unknown[] };
    expect(text).toContain('\n  "');
    expect(exported.settings.businessName).toBe('Acme');
    expect(exported.activity).toHaveLength(1);

    await view.button('Clear log').click();
    await view.button('Confirm clear').click();
    expect(await log.textContent()).toContain('Nothing logged yet.');
    await page.waitForTimeout(400);
    expect((await shell.browserDataSet()).activity).toEqual([]);
  });
});
