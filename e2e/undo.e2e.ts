// Deleting entries with one-step undo, from the entries view's row button and its keys.
import type { Locator } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { usePlainSite } from './support/plainSite';
import { entry, seededSet } from './support/seed';
import { ShellPage } from './support/shellPage';

const T0 = Date.parse('2026-06-10T08:00:00Z');
const hour = 3_600_000;

const plain = usePlainSite();

async function openEntries(): Promise<ShellPage> {
  const set = seededSet();
  set.entries.push({ ...entry('e1', 'p1', T0 - 3 * hour, 1), note: 'first' });
  set.entries.push({ ...entry('e2', 'p1', T0 - 6 * hour, 1), note: 'second' });
  const app = await plain.open(set, { clockAt: new Date(T0) }, 'entries');
  const shell = new ShellPage(app.page);
  await shell.waitLoaded();
  await expect.poll(() => plain.app.page.getByTitle('Delete entry').count()).toBe(2);
  return shell;
}

// The menu is drawn at the pointer and then moved inside the window: its box once it has
// stopped changing between two reads.
async function finalBox(locator: Locator): Promise<{ x: number; y: number; width: number; height: number }> {
  let last = '';
  await expect
    .poll(async () => {
      const now = JSON.stringify(await locator.boundingBox());
      const settled = now === last;
      last = now;
      return settled;
    })
    .toBe(true);
  return JSON.parse(last) as { x: number; y: number; width: number; height: number };
}

async function storedIds(shell: ShellPage): Promise<string[]> {
  return (await shell.browserDataSet()).entries.map((e) => e.id).sort();
}

describe('delete and undo', () => {
  it('deletes from the row button and restores from the toast', async () => {
    const shell = await openEntries();
    await plain.app.page.getByTitle('Delete entry').first().click();
    await shell.expectToast('Delete entry');
    expect(await shell.toastUndo.textContent()).toBe('Undo');
    await expect.poll(() => plain.app.page.getByTitle('Delete entry').count()).toBe(1);
    await expect.poll(() => storedIds(shell)).toHaveLength(1);
    await shell.toastUndo.click();
    await shell.expectToast('Restored.');
    await expect.poll(() => storedIds(shell)).toEqual(['e1', 'e2']);
    const activity = (await shell.browserDataSet()).activity as { detail: string }[];
    expect(activity.map((a) => a.detail)).toEqual(['Undid: Delete entry']);
  });

  it('deletes the highlighted row with the Delete key and brings it back with Ctrl+Z', async () => {
    const shell = await openEntries();
    await plain.app.page.locator('body').click({ position: { x: 600, y: 5 } });
    await plain.app.page.keyboard.press('ArrowDown');
    await plain.app.page.keyboard.press('Delete');
    await shell.expectToast('Deleted entry');
    expect(await shell.toastUndo.textContent()).toBe('Undo');
    await expect.poll(() => storedIds(shell)).toHaveLength(1);
    await plain.app.page.keyboard.press('Control+z');
    await expect.poll(() => storedIds(shell)).toEqual(['e1', 'e2']);
  });

  it('edits the search with Backspace instead of deleting the highlighted entry', async () => {
    const shell = await openEntries();
    await plain.app.page.keyboard.press('ArrowDown');
    await plain.app.page.locator('#toolbar-search-input').fill('fir');
    await plain.app.page.keyboard.press('Backspace');
    expect(await plain.app.page.inputValue('#toolbar-search-input')).toBe('fi');
    expect(await plain.app.page.getByTitle('Delete entry').count()).toBe(1);
    await plain.app.page.getByRole('button', { name: 'Clear search' }).click();
    await expect.poll(() => plain.app.page.getByTitle('Delete entry').count()).toBe(2);
    expect(await shell.toast.count()).toBe(0);
    expect(await storedIds(shell)).toEqual(['e1', 'e2']);
  });

  it('drops the undo once later work changed the data', async () => {
    const shell = await openEntries();
    await plain.app.page.getByTitle('Delete entry').first().click();
    await shell.expectToast('Delete entry');
    expect(await shell.toastUndo.textContent()).toBe('Undo');
    await plain.app.page.getByRole('button', { name: 'Today Ctrl+1' }).click();
    await plain.app.page.getByRole('button', { name: '▶ Start timer' }).click();
    await expect.poll(() => shell.strip.getAttribute('aria-label')).toBe('Timer running Site');
    expect(await shell.toastUndo.count()).toBe(0);
    await plain.app.page.keyboard.press('Control+z');
    await plain.app.page.keyboard.press('Control+2');
    await expect.poll(() => plain.app.page.getByTitle('Delete entry').count()).toBe(1);
    // The timer started after the deletion is still there.
    expect((await shell.browserDataSet()).settings.runningTimer).toMatchObject({ projectId: 'p1' });
    expect(await shell.strip.getAttribute('aria-label')).toBe('Timer running Site');
  });
});

describe('context menu', () => {
  it('opens inside the window at its edge, closes on a click outside and on Escape', async () => {
    await openEntries();
    const page = plain.app.page;
    const viewport = page.viewportSize()!;
    const row = page.getByRole('row').filter({ has: page.getByLabel('Select first') });
    const box = (await row.boundingBox())!;
    // Right-click the row as far right as the window allows, then near the bottom.
    await row.click({ button: 'right', position: { x: box.width - 2, y: box.height / 2 } });
    const menu = page.getByRole('menu');
    await expect.poll(() => menu.isVisible()).toBe(true);
    const drawn = await finalBox(menu);
    expect(drawn.x + drawn.width).toBeLessThanOrEqual(viewport.width);
    expect(drawn.y + drawn.height).toBeLessThanOrEqual(viewport.height);
    await page.mouse.click(600, viewport.height / 2);
    await expect.poll(() => menu.count()).toBe(0);

    await page.setViewportSize({ width: viewport.width, height: Math.ceil(box.y + box.height + 20) });
    await row.click({ button: 'right', position: { x: 20, y: box.height - 2 } });
    await expect.poll(() => menu.isVisible()).toBe(true);
    const low = await finalBox(menu);
    expect(low.y + low.height).toBeLessThanOrEqual(Math.ceil(box.y + box.height + 20));
    expect(low.y).toBeGreaterThanOrEqual(0);
    await page.keyboard.press('Escape');
    await expect.poll(() => menu.count()).toBe(0);
  });
});
