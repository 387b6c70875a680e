// Toasts at the window's two usual sizes (1080 × 720 and 1024 × 700, the menu bar taking 25 px
// of each) in both colour schemes: over no control or heading of the views, and readable.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { useBothModes } from './support/bothModes';
import { textContrast } from './support/contrast';
import { seededSet } from './support/seed';
import { ShellPage } from './support/shellPage';
import { filledSet } from './support/views/filledSet';

const T0 = Date.parse('2026-06-10T08:00:00Z');
const open = useBothModes();

const sizes = [
  { width: 1080, height: 695 },
  { width: 1024, height: 675 },
] as const;
const schemes = ['light', 'dark'] as const;
const cases = sizes.flatMap((size) => schemes.map((scheme) => [`${size.width}×${size.height}`, scheme, size] as const));

async function openPlain(set: ReturnType<typeof seededSet>, size: { width: number; height: number }, scheme: 'light' | 'dark', hash = '') {
  const app = await open.plain(set, { clockAt: new Date(T0), viewport: size, colorScheme: scheme }, hash);
  const shell = new ShellPage(app.page);
  await shell.waitLoaded();
  return { page: app.page, shell };
}

/**
 * The controls and headings on screen that the toast hides: those it overlaps where, without
 * the toast, they would be the topmost thing drawn (not under the footer strip, say).
 */
function coveredByToast(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const toastElement = document.querySelector<HTMLElement>('.toast')!;
    const toast = toastElement.getBoundingClientRect();
    const overlaps: [HTMLElement, number, number][] = [];
    for (const el of document.querySelectorAll<HTMLElement>('button, a, input, select, textarea, [role="tab"], h1, h2, h3, .sectlabel')) {
      if (el.closest('.toast')) continue;
      const box = el.getBoundingClientRect();
      const left = Math.max(box.left, toast.left);
      const right = Math.min(box.right, toast.right);
      const top = Math.max(box.top, toast.top);
      const bottom = Math.min(box.bottom, toast.bottom);
      if (right > left && bottom > top) overlaps.push([el, (left + right) / 2, (top + bottom) / 2]);
    }
    toastElement.style.visibility = 'hidden';
    const covered = overlaps
      .filter(([el, x, y]) => {
        const hit = document.elementFromPoint(x, y);
        return hit !== null && (el === hit || el.contains(hit));
      })
      .map(([el]) => `${el.tagName.toLowerCase()} ${(el.textContent || el.getAttribute('aria-label') || '').slice(0, 40)}`);
    toastElement.style.visibility = '';
    return covered;
  });
}

async function expectToastClear(page: Page, shell: ShellPage, where: string) {
  const message = `Saved to /home/user/Downloads/brevlin-report-2026-06 (2).csv, ${where}.`;
  await page.evaluate((text) => window.dispatchEvent(new CustomEvent('brevlin-toast', { detail: text })), message);
  await shell.expectToast(message);
  expect(await coveredByToast(page), where).toEqual([]);
  const box = (await shell.toast.boundingBox())!;
  const view = page.viewportSize()!;
  expect(box.x >= 0 && box.y >= 0 && box.x + box.width <= view.width && box.y + box.height <= view.height, where).toBe(true);
  expect(await textContrast(shell.toast.locator('span').first()), where).toBeGreaterThanOrEqual(4.5);
}

describe('toasts', () => {
  it.each(cases)('at %s in the %s scheme lie over no control or heading of the views, and read', async (_size, scheme, size) => {
    const { page, shell } = await openPlain(filledSet(T0), size, scheme, 'invoices');
    await page.getByRole('button', { name: /Export for Xero/ }).waitFor();
    await expectToastClear(page, shell, 'invoices with a timer running');
    for (const label of ['Today', 'Time Entries', 'Expenses', 'Settings']) {
      await shell.navItem(label).click();
      await expectToastClear(page, shell, label);
    }
    await shell.stopButton.click();
    await shell.navItem('Invoices').click();
    await expectToastClear(page, shell, 'invoices without a timer');
  });

  it('keep their undo button clickable in the footer strip', async () => {
    const { page, shell } = await openPlain(filledSet(T0), sizes[1], 'light', 'invoices');
    await page.getByTitle('Delete this template').first().click();
    await shell.expectToast('Delete this template');
    const covered = await shell.toastUndo.evaluate((button) => {
      const box = button.getBoundingClientRect();
      return document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2) === button;
    });
    expect(covered).toBe(true);
    await shell.toastUndo.click();
    await shell.expectToast('Restored.');
  });
});
