// The timeline: switched on, its blocks ticked and logged as one entry; as a plain page on
// blocks in browser storage, and against the database with blocks that the real sampler
// wrote from scripted frontmost windows.
import { describe, expect, it } from 'vitest';
import { useBothModes } from './support/bothModes';
import { seededSet, type SeedEntry } from './support/seed';
import { ShellPage } from './support/shellPage';
import { T0 } from './support/views/flows';
import { TimelinePage } from './support/views/timelinePage';

const minute = 60_000;
const open = useBothModes();

describe('timeline in the browser', () => {
  it('switches on, without a native side to refresh from', async () => {
    const app = await open.plain(seededSet(), { clockAt: new Date(T0) }, 'timeline');
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();
    const timeline = new TimelinePage(app.page);
    expect(await timeline.checkNow.isDisabled()).toBe(true);
    await timeline.enableButton.click();
    await expect.poll(() => timeline.emptyCard.textContent()).toBe(
      'No blocks today. Leave it on and work — titles appear here every ~15s.App must stay open (tray is fine).',
    );
    await app.page.waitForTimeout(400);
    expect((await shell.browserDataSet()).settings.timelineEnabled).toBe(true);
  });

  it('ticks two blocks and logs them as one entry without the gap', async () => {
    const block = (id: string, startedAt: number, minutes: number, title: string, appName = 'Editor') => ({ id, app: appName, title, startedAt, endedAt: startedAt + minutes * minute });
    const seed = {
      ...seededSet({ timelineEnabled: true }),
      timeline: [block('b1', T0 - 60 * minute, 30, 'spec.md'), block('b2', T0 + 60 * minute, 30, 'Inbox', 'Mail'), block('old', T0 - 24 * 60 * minute, 30, 'yesterday')],
    };
    const app = await open.plain(seed, { clockAt: new Date(T0) }, 'timeline');
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();
    const timeline = new TimelinePage(app.page);
    await expect.poll(() => timeline.apps()).toEqual(['Editor', 'Mail']);
    expect(await timeline.summary.textContent()).toBe('Private, on-device — 1.0h captured today · 2 blocks');
    await timeline.tick('spec.md').check();
    await timeline.tick('Inbox').check();
    await timeline.project.selectOption({ label: 'Site' });
    await timeline.logButton.click();
    await shell.expectToast('Logged 1.0h from 2 blocks to Site.');
    await app.page.waitForTimeout(400);
    const [made] = (await shell.browserDataSet()).entries as SeedEntry[];
    expect(made).toMatchObject({ projectId: 'p1', startedAt: T0 - 60 * minute, endedAt: T0, note: 'spec.md · Inbox', tags: ['timeline'] });
  });
});

describe('timeline against the database', () => {
  it('shows the blocks the sampler writes once switched on, and logs ticked ones', async () => {
    // Seven in the morning of the test's day; the virtual clock moves 15 s per sample.
    const startMs = T0 - 3 * 60 * minute;
    const windows = [...Array<string>(24).fill('Editor\tspec.md — Editor'), ...Array<string>(12).fill('Terminal\tnpm test'), 'Browser\tdocs'];
    const native = await open.native(seededSet(), { clockAt: new Date(T0) }, 'timeline', { sampler: { windows, startMs } });
    const shell = new ShellPage(native.page);
    await shell.waitLoaded();
    const timeline = new TimelinePage(native.page);
    await timeline.enableButton.click();
    await expect.poll(() => timeline.apps(), { timeout: 20_000 }).toEqual(['Editor', 'Terminal', 'Browser']);
    const stored = () => native.harness.storedDataSet().timeline as { id: string; app: string; title: string; startedAt: number; endedAt: number }[];
    const [editor, terminal] = stored();
    expect([editor!.app, editor!.title, editor!.endedAt - editor!.startedAt]).toEqual(['Editor', 'spec.md — Editor', 23 * 15_000]);
    expect([terminal!.app, terminal!.endedAt - terminal!.startedAt]).toEqual(['Terminal', 11 * 15_000]);
    expect(editor!.id).toBe(`tl${editor!.startedAt}_${editor!.startedAt % 100_000}`);

    await timeline.tick('spec.md — Editor').check();
    await timeline.tick('npm test').check();
    // The browser block grows with every sample; a refresh that shows it longer keeps the ticks.
    const browserDuration = () => timeline.row('docs').locator('td').last().textContent();
    const shown = await browserDuration();
    await expect.poll(browserDuration, { timeout: 20_000 }).not.toBe(shown);
    expect(await timeline.tick('spec.md — Editor').isChecked()).toBe(true);
    expect(await timeline.selectedLine.textContent()).toBe('2 selected · 0.1h');
    await timeline.project.selectOption({ label: 'Site' });
    await timeline.logButton.click();
    await shell.expectToast('Logged 0.1h from 2 blocks to Site.');
    await native.page.waitForTimeout(600);
    const made = (native.harness.storedDataSet().entries as SeedEntry[]).find((e) => e.tags.includes('timeline'))!;
    expect(made).toMatchObject({ startedAt: editor!.startedAt, endedAt: editor!.startedAt + 34 * 15_000, note: 'spec.md — Editor · npm test' });
  }, 60_000);
});
