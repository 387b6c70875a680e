import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { openPlain, startStaticSite, type PlainApp } from './support/modes';
import { emptySet, seededSet } from './support/seed';
import { ShellPage } from './support/shellPage';
import type { StaticServer } from './support/staticServer';

// Wednesday 10 June 2026, 10:00 in Berlin.
const clockAt = new Date('2026-06-10T08:00:00Z');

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

describe('screens', () => {
  it('shows the onboarding on an empty data set and the shell on a seeded one', async () => {
    app = await openPlain(site, emptySet(), { clockAt });
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();
    await expect.poll(() => shell.onboarding.isVisible()).toBe(true);
    await app.stop();

    app = await openPlain(site, seededSet(), { clockAt });
    const seeded = new ShellPage(app.page);
    await seeded.waitLoaded();
    await expect.poll(() => seeded.sidebar.isVisible()).toBe(true);
    expect(await seeded.currentNav.getAttribute('aria-label')).toBe('Today ⌘1');
    await expect.poll(() => seeded.title()).toBe('Today — brevlin — timesheet.db');
  });
});
