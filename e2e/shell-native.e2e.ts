// The shell against the native side: the real dispatcher and SQLite file through the harness.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { fakeCliPoll } from './support/cliPoll';
import { openNative, type NativeApp } from './support/modes';
import { entry, seededSet, type SeedSet } from './support/seed';
import { ShellPage } from './support/shellPage';

const T0 = Date.parse('2026-06-10T08:00:00Z');
const min = 60_000;

let app: NativeApp | null = null;

afterEach(async () => {
  await app?.stop();
  app = null;
});

// The clock stands still at T0 while the page loads (the bridge keeps real timers).
async function open(seed: SeedSet | null, prepareHome?: (home: string) => void): Promise<ShellPage> {
  app = await openNative(seed, { clockAt: new Date(T0), paused: true }, '', { prepareHome });
  const shell = new ShellPage(app.page);
  await shell.waitLoaded();
  return shell;
}

type Stored = { entries: { id: string; projectId: string; startedAt: number; endedAt: number; note: string }[]; settings: Record<string, unknown> };

function stored(): Stored {
  return app!.harness.storedDataSet() as unknown as Stored;
}

describe('native mode', () => {
  it('shows the splash until load_db answers, then the onboarding on an empty database', async () => {
    app = await openNative(null, { clockAt: new Date(T0) });
    let release: () => void = () => undefined;
    const held = new Promise<void>((resolve) => (release = resolve));
    await app.page.route('**/invoke/load_db', async (route) => {
      await held;
      await route.continue();
    });
    await app.page.reload();
    const shell = new ShellPage(app.page);
    await expect.poll(() => shell.splash.textContent()).toBe('brevlin.');
    expect(await shell.onboarding.count()).toBe(0);
    release();
    await expect.poll(() => shell.onboarding.isVisible()).toBe(true);
    expect(await shell.splash.count()).toBe(0);
  });

  it('shows the load error when timesheet.db cannot be opened, and writes nothing', async () => {
    const shell = await open(null, (home) => mkdirSync(join(home, 'Documents', 'brevlin', 'timesheet.db'), { recursive: true }));
    await expect.poll(() => app!.page.getByRole('heading', { name: 'Could not read timesheet.db' }).isVisible()).toBe(true);
    expect(await app!.page.locator('.splash pre').textContent()).toContain('timesheet.db');
    await app!.page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
    expect(await shell.sidebar.count()).toBe(0);
  });

  it('starts and stops the timer from the tray, lands the entry in timesheet.db and raises the budget alert', async () => {
    const seed = seededSet();
    seed.projects[0]!.budgetHours = 10;
    seed.entries.push(entry('e1', 'p1', T0 - 24 * 60 * min, 7.9));
    const shell = await open(seed);
    await expect.poll(() => shell.sidebar.isVisible()).toBe(true);
    await app!.page.clock.pauseAt(T0 + 2_000);

    await app!.harness.emit('tray-toggle', null);
    await expect.poll(() => shell.strip.getAttribute('aria-label')).toBe('Timer running Site');
    // Started timers are saved at once.
    await expect.poll(() => (stored().settings.runningTimer as { projectId?: string } | null)?.projectId).toBe('p1');

    await shell.advance(6 * min);
    await app!.harness.emit('tray-toggle', null);
    await expect.poll(() => shell.strip.getAttribute('aria-label')).toBe('No timer running');
    await expect.poll(() => stored().entries.length).toBe(2);
    const logged = stored().entries.find((e) => e.id !== 'e1')!;
    expect(logged).toMatchObject({ projectId: 'p1', startedAt: T0 + 2_000, endedAt: T0 + 2_000 + 6 * min });
    expect(stored().settings.runningTimer ?? null).toBeNull();
    // 7.9 h + 0.1 h of a 10-hour budget.
    await shell.expectToast('Site: 80% of 10h (8.0h)');
  });

  it('follows menu choices from the native menu', async () => {
    const shell = await open(seededSet());
    await expect.poll(() => shell.sidebar.isVisible()).toBe(true);
    await app!.harness.emit('menu-event', 'go_invoices_m');
    await expect.poll(() => shell.title()).toBe('Invoices — brevlin — timesheet.db');
    await app!.harness.emit('menu-event', 'tray_status');
    await app!.harness.emit('menu-event', 'open_help');
    await expect.poll(() => shell.helpSheet.isVisible()).toBe(true);
    expect(await shell.title()).toBe('Invoices — brevlin — timesheet.db');
  });

  it('starts and stops timers the command line asks for through the capture server', async () => {
    app = await openNative(seededSet(), { clockAt: new Date(T0) });
    const cli = await fakeCliPoll(app.page);
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();
    cli.queue({ cmd: 'start', projectName: 'SITE' });
    await expect.poll(() => shell.strip.getAttribute('aria-label')).toBe('Timer running Site');
    await shell.expectToast('Started Site (from CLI)');
    await expect.poll(() => (stored().settings.runningTimer as { note?: string } | null)?.note).toBe('via CLI: SITE');
    cli.queue({ cmd: 'stop' });
    await expect.poll(() => shell.strip.getAttribute('aria-label')).toBe('No timer running');
    await shell.expectToast('Under 30s, tossed. Try a bit longer.');
    expect(cli.polls()).toBeGreaterThanOrEqual(2);
  });

  it('follows the command-line companion through the real capture server', async () => {
    app = await openNative(seededSet(), { clockAt: new Date(T0) }, '', { capture: true });
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();
    const capture = `http://127.0.0.1:${app.harness.capturePort}`;
    const { token } = (await (await fetch(`${capture}/ping`)).json()) as { token: string };
    const post = (path: string, body: object) =>
      fetch(capture + path, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
    expect((await post('/cli/start', { token, projectName: 'site' })).status).toBe(200);
    await expect.poll(() => shell.strip.getAttribute('aria-label')).toBe('Timer running Site');
    await expect.poll(() => (stored().settings.runningTimer as { note?: string } | null)?.note).toBe('via CLI: site');
    expect((await post('/cli/stop', { token: 'wrong' })).status).toBe(401);
    await app.page.clock.fastForward(45_000);
    expect((await post('/cli/stop', { token })).status).toBe(200);
    await expect.poll(() => shell.strip.getAttribute('aria-label')).toBe('No timer running');
    await expect.poll(() => stored().entries.length).toBe(1);
    expect(stored().entries[0]!.note).toBe('via CLI: site');
  });

  it('reloads on focus when the capture server added an entry', async () => {
    const shell = await open(seededSet());
    await expect.poll(() => shell.navItem('Time Entries').getAttribute('aria-label')).toBe('Time Entries Ctrl+2');
    const current = JSON.parse(app!.harness.callCli('load_db').value as string) as SeedSet;
    current.entries = [...(current.entries ?? []), entry('cli1', 'p1', T0 - 60 * min, 0.5)];
    await app!.harness.invoke('save_db', { data: JSON.stringify(current) });
    await app!.page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await expect.poll(() => shell.sidebar.getByLabel('1 pending').count()).toBe(1);
  });
});
