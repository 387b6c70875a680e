// What fits the default window: the first onboarding step with its buttons, long names and
// notes that wrap or end in an ellipsis without widening the page, badges and placeholders.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { defaultView } from './support/defaultWindow';
import { usePlainSite } from './support/plainSite';
import { emptySet, entry, seededSet } from './support/seed';
import { ShellPage } from './support/shellPage';

const T0 = Date.parse('2026-06-10T08:00:00Z');
const plain = usePlainSite({ failOnPageErrors: true });

async function open(set: ReturnType<typeof seededSet>) {
  const app = await plain.open(set, { clockAt: new Date(T0), viewport: defaultView });
  const shell = new ShellPage(app.page);
  await shell.waitLoaded();
  return { page: app.page, shell };
}

/** How far the page reaches past the window's right edge (0 when it does not). */
const overflowX = (page: Page) =>
  page.evaluate(() => Math.max(0, document.documentElement.scrollWidth - document.documentElement.clientWidth));

/** Whether the element lies wholly inside the window. */
async function inWindow(page: Page, selector: string) {
  const box = await page.locator(selector).first().boundingBox();
  expect(box, selector).not.toBeNull();
  return box!.x >= 0 && box!.y >= 0 && box!.x + box!.width <= defaultView.width && box!.y + box!.height <= defaultView.height;
}

describe('the default window', () => {
  it('shows the first onboarding step with both of its buttons, its list scrolling inside the card', async () => {
    const { page } = await open(emptySet());
    await page.locator('.ob-personas').waitFor();
    expect(await inWindow(page, 'button:text-is("Skip setup")')).toBe(true);
    expect(await inWindow(page, 'button:text-is("Next →")')).toBe(true);
    expect(await inWindow(page, '.ob-card')).toBe(true);
    // Every persona is still reachable.
    const last = page.getByRole('button', { name: 'Sole practitioners', exact: false });
    await last.scrollIntoViewIfNeeded();
    expect(await last.isVisible()).toBe(true);
  });

  it('keeps a 10,000-character note and long names inside the window on Today and in the clients view', async () => {
    const longName = 'Very long project name '.repeat(12).trim();
    const note = 'x'.repeat(10_000);
    const set = seededSet();
    (set.clients[0] as { name: string }).name = `Client ${longName}`;
    set.projects[0]!.name = longName;
    set.entries = [{ ...entry('e1', 'p1', T0 - 2 * 3_600_000, 1), note }, { ...entry('e0', 'p1', T0 - 30 * 3_600_000, 1), note }];
    const { page, shell } = await open(set);
    const chip = page.locator('.recent-chip').first();
    await chip.waitFor();
    expect(await overflowX(page)).toBe(0);
    expect(await inWindow(page, '.recent-chip')).toBe(true);
    expect(await chip.getAttribute('title')).toContain(longName);
    const noteCell = page.locator('td.clip', { hasText: 'xxxx' }).first();
    expect(await noteCell.getAttribute('title')).toBe(note);
    expect((await noteCell.boundingBox())!.height).toBeLessThan(60);

    await shell.navItem('Clients & Projects').click();
    await page.getByRole('tab', { name: 'Projects (2)' }).click();
    const select = page.getByRole('combobox', { name: 'Client' });
    await select.waitFor();
    expect(await overflowX(page)).toBe(0);
    const box = (await select.boundingBox())!;
    expect(box.x + box.width).toBeLessThanOrEqual(defaultView.width);
    expect(await select.getAttribute('title')).toBe(`Client ${longName}`);
  });

  it('draws a five-digit badge without cutting its row label', async () => {
    const set = seededSet();
    set.entries = Array.from({ length: 10_000 }, (_, i) => entry(`e${i}`, 'p1', T0 - (i + 2) * 3_600_000, 0.5));
    const { page } = await open(set);
    const row = page.locator('.nav-item', { has: page.locator('.nav-badge') }).first();
    await expect.poll(() => row.locator('.nav-badge').textContent()).toBe('10000');
    const label = row.locator('.nav-text');
    expect(await label.textContent()).toBe('Time Entries');
    expect(await label.evaluate((el) => el.scrollWidth <= el.clientWidth)).toBe(true);
    expect(await row.getAttribute('aria-label')).toBe('Time Entries Ctrl+2');
  });

  it.each(['general', 'accounting-finance', 'law-firms', 'construction'])('fits the whole task placeholder of %s', async (persona) => {
    {
      const { page, shell } = await open(seededSet({ persona }));
      await shell.navItem('Clients & ').click();
      await page.getByRole('tab', { name: /\(0\)$/ }).click();
      const input = page.getByRole('textbox', { name: 'Task name' });
      await input.waitFor();
      const fits = await input.evaluate((el: HTMLInputElement) => {
        const style = getComputedStyle(el);
        const context = document.createElement('canvas').getContext('2d')!;
        context.font = `${style.fontSize} ${style.fontFamily}`;
        const room = el.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        return { text: el.placeholder, width: context.measureText(el.placeholder).width, room };
      });
      expect(fits.width, `${persona}: ${fits.text}`).toBeLessThanOrEqual(fits.room);
    }
  });

  it('names the file whose preview is shown instead of saying no file is chosen', async () => {
    const { page, shell } = await open(seededSet());
    await shell.navItem('Import').click();
    const field = page.locator('.file-pick').first();
    expect(await field.textContent()).toContain('No file chosen');
    await page.getByLabel('Time entries CSV file').setInputFiles({
      name: 'hours.csv',
      mimeType: 'text/csv',
      buffer: Buffer.from('Date,Client,Project,Task,Notes,Hours\n13/05/2026,Globex,Portal,Build,Day 1,1.5\n'),
    });
    await page.getByLabel('Time entries preview').waitFor();
    expect(await field.textContent()).toContain('hours.csv');
    expect(await field.textContent()).not.toContain('No file chosen');
  });
});
