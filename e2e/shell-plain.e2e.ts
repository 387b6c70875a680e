// The shell as a plain page: data in browser storage, no native side.
import { describe, expect, it } from 'vitest';
import { usePlainSite } from './support/plainSite';
import { emptySet, entry, seededSet, type SeedSet } from './support/seed';
import { ShellPage } from './support/shellPage';

// Wednesday 10 June 2026, 10:00 in Berlin.
const T0 = Date.parse('2026-06-10T08:00:00Z');
const min = 60_000;

const plain = usePlainSite();

// The clock stands still at T0 while the page loads: every later moment is the test's choice.
async function open(seed: SeedSet | null, hash = ''): Promise<ShellPage> {
  const app = await plain.open(seed, { clockAt: new Date(T0), paused: true }, hash);
  const shell = new ShellPage(app.page);
  await shell.waitLoaded();
  return shell;
}

function running(startedAt: number, projectId = 'p1'): Record<string, unknown> {
  return { runningTimer: { projectId, taskId: null, note: '', startedAt } };
}

describe('screens', () => {
  it('shows the onboarding on an empty data set, which can be skipped', async () => {
    const app = await plain.open(emptySet(), { clockAt: new Date(T0) });
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();
    await expect.poll(() => shell.onboarding.isVisible()).toBe(true);
    await app.page.getByRole('button', { name: 'Skip setup' }).click();
    await expect.poll(() => shell.sidebar.isVisible()).toBe(true);
    await shell.expectToast('Skipped. You can set this up in Settings.');
    await expect.poll(async () => (await shell.browserDataSet()).settings.onboarded).toBe(true);
  });

  it('shows the shell on a seeded data set, with the start-up probe handing over the title', async () => {
    const shell = await open(seededSet());
    expect(await shell.currentNav.getAttribute('aria-label')).toBe('Today Ctrl+1');
    await expect.poll(() => shell.title()).toBe('Today — brevlin — timesheet.db');
    expect(await shell.strip.getAttribute('aria-label')).toBe('No timer running');
    expect(plain.app.pageErrors).toEqual([]);
  });
});

describe('routing and the window title', () => {
  it('opens the view the hash names, shows unknown ids as an empty area and follows the sidebar', async () => {
    const shell = await open(seededSet(), 'entries');
    await expect.poll(() => shell.title()).toBe('Time Entries — brevlin — timesheet.db');
    await plain.app.page.evaluate(() => (window.location.hash = '#nonsense'));
    await expect.poll(() => shell.title()).toBe('nonsense — brevlin — timesheet.db');
    expect(await shell.currentNav.count()).toBe(0);
    expect(await shell.mainArea.innerHTML()).toBe('');
    await shell.navItem('Timeline').click();
    await expect.poll(() => shell.title()).toBe('Timeline — brevlin — timesheet.db');
    // The root never writes the hash.
    expect(await plain.app.page.evaluate(() => window.location.hash)).toBe('#nonsense');
  });

  it('shows the running timer in the title and the footer strip, every second', async () => {
    const shell = await open(seededSet(running(T0 - 5 * min - 10_000)), 'timesheet');
    await plain.app.page.clock.pauseAt(T0 + 1_000);
    await shell.advance(1_000);
    await expect.poll(() => shell.title()).toBe('● 0:05:12 — Site — Timesheet — brevlin — timesheet.db');
    await shell.advance(1_000);
    await expect.poll(() => shell.title()).toBe('● 0:05:13 — Site — Timesheet — brevlin — timesheet.db');
    expect(await shell.stripTime.textContent()).toBe('0:05:13');
    expect(await shell.strip.getAttribute('aria-label')).toBe('Timer running Site');
  });
});

describe('the running timer', () => {
  it('tosses a stop under 30 s', async () => {
    const shell = await open(seededSet(running(T0 - 10_000)));
    await plain.app.page.clock.pauseAt(T0 + 20_000);
    await expect.poll(() => shell.stripTime.textContent()).toBe('0:00:30');
    await shell.stopButton.click();
    await shell.expectToast('Under 30s, tossed. Try a bit longer.');
    const saved = await shell.browserDataSet();
    expect(saved.entries).toEqual([]);
    expect(saved.settings.runningTimer ?? null).toBeNull();
  });

  it('logs a stop, survives a reload while running, and saves at once', async () => {
    const shell = await open(seededSet(running(T0 - 90 * min)));
    await plain.app.page.reload();
    await shell.waitLoaded();
    await expect.poll(() => shell.strip.getAttribute('aria-label')).toBe('Timer running Site');
    await plain.app.page.clock.pauseAt(T0 + 2_000);
    await shell.stopButton.click();
    await shell.expectToast('Logged 1:30 to Site.');
    const saved = await shell.browserDataSet();
    expect(saved.entries).toHaveLength(1);
    expect(saved.entries[0]).toMatchObject({ projectId: 'p1', startedAt: T0 - 90 * min, billable: true });
    expect(saved.entries[0]!.endedAt).toBe(T0 + 2_000);
    expect(saved.settings.runningTimer ?? null).toBeNull();
    await plain.app.page.reload();
    await shell.waitLoaded();
    expect(await shell.strip.getAttribute('aria-label')).toBe('No timer running');
  });

  it('offers to trim idle time and logs up to the last input', async () => {
    const shell = await open(seededSet(running(T0 - 5 * min)));
    await plain.app.page.clock.pauseAt(T0 + 1_000);
    await shell.advance(10 * min + 2_000);
    await expect.poll(() => shell.idleBar.textContent()).toContain('Idle 10 min detected —');
    await shell.expectToast('10 min no input — keep or trim?');
    // The notice's toast stays clear of the prompt's buttons: they take the click at once.
    const bar = (await shell.idleBar.boundingBox())!;
    const toast = (await shell.toast.boundingBox())!;
    expect(toast.y).toBeGreaterThanOrEqual(bar.y + bar.height);
    const logUpToIdle = shell.idleBar.getByRole('button', { name: 'Log up to idle' });
    const centre = await logUpToIdle.evaluate((button) => {
      const box = button.getBoundingClientRect();
      return document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2) === button;
    });
    expect(centre).toBe(true);
    await logUpToIdle.click();
    await shell.expectToast(/^Logged 0:05 \(idle-trimmed\) to Site\.$/);
    const saved = await shell.browserDataSet();
    // The page mounted at T0 and nobody touched it since: that was the last input.
    expect(saved.entries[0]).toMatchObject({ startedAt: T0 - 5 * min, endedAt: T0 });
    expect(await shell.idleBar.count()).toBe(0);
    expect(await shell.strip.getAttribute('aria-label')).toBe('No timer running');
  });

  it('keeps running on Escape and counts idleness afresh', async () => {
    const shell = await open(seededSet(running(T0 - 5 * min)));
    await plain.app.page.clock.pauseAt(T0 + 1_000);
    await shell.advance(11 * min);
    await expect.poll(() => shell.idleBar.count()).toBe(1);
    await plain.app.page.keyboard.press('Escape');
    await expect.poll(() => shell.idleBar.count()).toBe(0);
    await shell.advance(5 * min);
    expect(await shell.idleBar.count()).toBe(0);
    expect(await shell.strip.getAttribute('aria-label')).toBe('Timer running Site');
  });
});

describe('nudges', () => {
  it('announces pomodoro rounds, the latest one only after a restart', async () => {
    const shell = await open(seededSet({ ...running(T0 - 24 * min), pomodoroMinutes: 25, idleMinutes: 999 }));
    await plain.app.page.clock.pauseAt(T0 + 1_000);
    expect(await shell.nudgeBar.count()).toBe(0);
    await shell.advance(60_000);
    await expect.poll(() => shell.nudgeBar.textContent()).toContain('25 min — round 1. Break?');
    await shell.nudgeBar.getByRole('button', { name: 'Take break' }).click();
    await expect.poll(() => shell.nudgeBar.count()).toBe(0);
    await plain.app.stop();

    const restarted = await open(seededSet({ ...running(T0 - 120 * min), pomodoroMinutes: 25, idleMinutes: 999 }));
    await plain.app.page.clock.pauseAt(T0 + 1_500);
    await expect.poll(() => restarted.nudgeBar.textContent()).toContain('25 min — round 4. Break?');
    // The nudge closes itself after 15 s.
    await restarted.advance(15_000);
    await expect.poll(() => restarted.nudgeBar.count()).toBe(0);
  });

  it('reminds once when nothing is tracked by the set time, and starts a timer from the nudge', async () => {
    const yesterday = entry('e0', 'p1', T0 - 24 * 60 * min, 1);
    const set = seededSet({ remindAt: '10:05' });
    set.entries.push(yesterday);
    const shell = await open(set);
    await plain.app.page.clock.pauseAt(T0 + 4 * min);
    await shell.advance(30_000);
    expect(await shell.nudgeBar.count()).toBe(0);
    await shell.advance(60_000);
    await expect.poll(() => shell.nudgeBar.textContent()).toContain('Nothing yet today. Start a timer?');
    await shell.nudgeBar.getByRole('button', { name: 'Start timer' }).click();
    await expect.poll(() => shell.strip.getAttribute('aria-label')).toBe('Timer running Site');
    expect(await shell.nudgeBar.count()).toBe(0);
    expect((await shell.browserDataSet()).settings.runningTimer).toMatchObject({ projectId: 'p1', note: '' });
  });

  it('snoozes the reminder for an hour', async () => {
    const shell = await open(seededSet({ remindAt: '09:30' }));
    await plain.app.page.clock.pauseAt(T0 + 1_000);
    await shell.advance(1_000);
    await expect.poll(() => shell.nudgeBar.count()).toBe(1);
    await shell.nudgeBar.getByRole('button', { name: 'Snooze 1h' }).click();
    await shell.advance(59 * min);
    expect(await shell.nudgeBar.count()).toBe(0);
    await shell.advance(2 * min);
    await expect.poll(() => shell.nudgeBar.textContent()).toContain('Nothing yet today.');
  });

  it('asks for a project first when only archived ones exist', async () => {
    const set = seededSet({ remindAt: '09:30' });
    set.projects = set.projects.map((p) => ({ ...p, archived: true }));
    const shell = await open(set);
    await plain.app.page.clock.pauseAt(T0 + 1_000);
    await shell.advance(1_000);
    await shell.nudgeBar.getByRole('button', { name: 'Start timer' }).click();
    await shell.expectToast('Add a project first, then start.');
    expect(await shell.strip.getAttribute('aria-label')).toBe('No timer running');
  });
});

describe('help sheet and shortcuts', () => {
  it('opens help with ? and closes it with Escape; Ctrl keys switch views, the sidebar and the search', async () => {
    const shell = await open(seededSet());
    await plain.app.page.keyboard.press('?');
    await expect.poll(() => shell.helpSheet.isVisible()).toBe(true);
    expect(await shell.helpSheet.locator('tr').count()).toBe(12);
    await plain.app.page.keyboard.press('Escape');
    await expect.poll(() => shell.helpSheet.count()).toBe(0);

    await plain.app.page.keyboard.press('Control+2');
    await expect.poll(() => shell.title()).toBe('Time Entries — brevlin — timesheet.db');
    await plain.app.page.keyboard.press('Control+4');
    await expect.poll(() => shell.currentNav.getAttribute('aria-label')).toBe('Invoices Ctrl+4');
    await plain.app.page.keyboard.press('Control+i');
    await expect.poll(() => shell.title()).toBe('New Invoice — brevlin — timesheet.db');

    await plain.app.page.keyboard.press('Control+s');
    await expect.poll(() => shell.sidebar.getAttribute('class')).toBe('sidebar collapsed');
    expect(await plain.app.page.evaluate(() => localStorage.getItem('brevlin-sidebar'))).toBe('collapsed');

    await plain.app.page.keyboard.press('Control+f');
    expect(await plain.app.page.evaluate(() => document.activeElement?.id)).toBe('toolbar-search-input');
    // "?" typed into the search field is text, not the help key.
    await plain.app.page.keyboard.type('a?');
    expect(await shell.helpSheet.count()).toBe(0);
    expect(await plain.app.page.inputValue('#toolbar-search-input')).toBe('a?');
  });

  it('keeps the sidebar collapsed across a reload', async () => {
    const shell = await open(seededSet());
    await plain.app.page.getByRole('button', { name: 'Collapse sidebar' }).click();
    await plain.app.page.reload();
    await shell.waitLoaded();
    expect(await shell.sidebar.getAttribute('class')).toBe('sidebar collapsed');
    expect(await plain.app.page.getByRole('button', { name: 'Expand sidebar' }).count()).toBe(1);
  });
});
