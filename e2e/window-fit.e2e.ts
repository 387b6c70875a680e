// What the views show at the window's two usual sizes (1080 × 720 and 1024 × 700, the menu bar
// taking 25 px of each) in both colour schemes: toasts over no control and readable, the
// timeline primer's numbers inside its card, choice lists and number fields showing their
// whole value, the recurring form's tick box on its line, tick boxes in the scheme and the
// persona's accent, and settings cards as tall as their content.
import type { Locator, Page } from 'playwright-core';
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

describe('the timeline primer', () => {
  it.each(sizes)('at $width×$height draws its list numbers inside the card, where its text starts', async (size) => {
    const { page } = await openPlain(seededSet(), size, 'light', 'timeline');
    const items = page.locator('ol li');
    await items.first().waitFor();
    const placement = await page.locator('ol').evaluate((list) => {
      const text = list.parentElement!.querySelector('p')!.getBoundingClientRect().left;
      const measure = document.createElement('canvas').getContext('2d')!;
      return [...list.querySelectorAll('li')].map((li, i) => {
        const style = getComputedStyle(li);
        measure.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
        // The number and the space after it, drawn to the left of the item's text.
        return li.getBoundingClientRect().left - measure.measureText(`${i + 1}. `).width - text;
      });
    });
    expect(placement).toHaveLength(4);
    for (const room of placement) expect(room).toBeGreaterThanOrEqual(0);
  });
});

/** The pixels of one PNG, decoded by the page. */
function pixels(page: Page, png: Buffer): Promise<{ width: number; height: number; data: number[] }> {
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d')!;
    context.drawImage(image, 0, 0);
    return { width: image.width, height: image.height, data: [...context.getImageData(0, 0, image.width, image.height).data] };
  }, png.toString('base64'));
}

/** How many pixels of two pictures of one element differ, `inset` pixels in from each edge. */
async function differingPixels(page: Page, a: Buffer, b: Buffer, inset: number): Promise<number> {
  const [one, other] = [await pixels(page, a), await pixels(page, b)];
  expect([one.width, one.height]).toEqual([other.width, other.height]);
  let differing = 0;
  for (let y = inset; y < one.height - inset; y++) {
    for (let x = inset; x < one.width - inset; x++) {
      const at = (y * one.width + x) * 4;
      if ([0, 1, 2].some((c) => one.data[at + c] !== other.data[at + c])) differing++;
    }
  }
  return differing;
}

/** The choice lists on screen that are narrower than the browser draws them with their longest option. */
function cutChoices(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const cut: string[] = [];
    for (const select of document.querySelectorAll<HTMLSelectElement>('main select')) {
      if (select.getBoundingClientRect().width === 0) continue;
      const free = select.cloneNode(true) as HTMLSelectElement;
      free.style.cssText = 'position: absolute; width: auto; max-width: none; flex: none;';
      select.parentElement!.appendChild(free);
      const wanted = free.getBoundingClientRect().width;
      free.remove();
      if (select.getBoundingClientRect().width + 0.5 < wanted) cut.push(`${select.id || select.getAttribute('aria-label')}: ${select.selectedOptions[0]?.text}`);
    }
    return cut;
  });
}

describe('fields', () => {
  it.each(sizes)('at $width×$height the settings show every choice list whole', async (size) => {
    const app = await open.native(filledSet(T0), { clockAt: new Date(T0), viewport: size }, 'settings');
    const shell = new ShellPage(app.page);
    await shell.waitLoaded();
    const security = app.page.getByLabel('Security');
    await security.selectOption('none');
    expect(await cutChoices(app.page)).toEqual([]);
    expect(await security.evaluate((el: HTMLSelectElement) => el.selectedOptions[0]!.text)).toBe('None (local only)');
  });

  it.each(sizes)('at $width×$height the recurring form shows its choices whole and its tick box on the line', async (size) => {
    const { page } = await openPlain(filledSet(T0), size, 'light', 'invoices');
    const tick = page.getByRole('checkbox', { name: 'last day of month' });
    await tick.scrollIntoViewIfNeeded();
    expect(await cutChoices(page)).toEqual([]);
    const middle = async (locator: Locator) => {
      const box = (await locator.boundingBox())!;
      return box.y + box.height / 2;
    };
    const line = await middle(page.getByLabel('Period unit'));
    expect(Math.abs((await middle(tick)) - line)).toBeLessThanOrEqual(2);
    const words = await tick.evaluate((box) => {
      const range = document.createRange();
      range.selectNodeContents(box.parentElement!);
      range.setStartAfter(box);
      const rect = range.getBoundingClientRect();
      return rect.y + rect.height / 2;
    });
    expect(Math.abs(words - line)).toBeLessThanOrEqual(2);
  });

  // A number field looks like a text field holding the same value: no spin buttons take room
  // from the value, even under the pointer.
  it.each([
    ['the tax percent', 'builder', 'Tax percent'],
    ['the template amount', 'invoices', 'Template amount'],
    ['the period count', 'invoices', 'Period count'],
  ])('%s draws its value alone', async (_name, hash, label) => {
    const set = filledSet(T0);
    const { page } = await openPlain(set, sizes[1], 'light', hash === 'builder' ? 'entries' : hash);
    if (hash === 'builder') {
      await page.getByLabel('Select Wireframes for the landing page ✅', { exact: true }).check();
      await page.getByRole('button', { name: /^Invoice selected/ }).click();
    }
    const field = page.getByLabel(label, { exact: true });
    await field.fill('12');
    await field.blur();
    await field.scrollIntoViewIfNeeded();
    await field.hover();
    const drawn = await field.screenshot({ animations: 'disabled' });
    // The same box as a text field, drawn where it is.
    await field.evaluate((input: HTMLInputElement) => (input.type = 'text'));
    const plain = await field.screenshot({ animations: 'disabled' });
    // Inside the border: the rounded corners pick up the row's own repaint.
    expect(await differingPixels(page, drawn, plain, 3)).toBe(0);
  });
});

describe('tick boxes', () => {
  it.each(schemes)('in the %s scheme follow it and the persona accent, unticked and ticked', async (scheme) => {
    const { page } = await openPlain(filledSet(T0), sizes[0], scheme, 'settings');
    const unticked = page.getByRole('checkbox', { name: 'Require a note on manual entries' });
    const ticked = page.getByRole('checkbox', { name: /Passive timeline/ });
    await unticked.waitFor();
    const root = await page.evaluate(() => {
      const style = getComputedStyle(document.documentElement);
      const resolve = (value: string) => {
        const probe = document.createElement('div');
        probe.style.color = value;
        document.body.appendChild(probe);
        const colour = getComputedStyle(probe).color;
        probe.remove();
        return colour;
      };
      return { accent: resolve(style.getPropertyValue('--signal')), fill: resolve(style.getPropertyValue('--signal-on-light')), card: resolve(style.getPropertyValue('--card')) };
    });
    for (const box of [unticked, ticked]) {
      expect(await box.evaluate((el) => getComputedStyle(el).colorScheme)).toBe(scheme);
      expect(await box.evaluate((el) => getComputedStyle(el).accentColor)).toBe(root.accent);
    }
    // What is drawn: inside the border, the unticked box shows the card colour, the ticked
    // one the accent.
    const insideColour = async (box: Locator) => {
      const { width, data } = await pixels(page, await box.screenshot({ animations: 'disabled' }));
      const at = (3 * width + 3) * 4;
      return `rgb(${data[at]}, ${data[at + 1]}, ${data[at + 2]})`;
    };
    expect(await insideColour(unticked)).toBe(root.card);
    expect(await insideColour(ticked)).toBe(root.fill);
  });
});

describe('the settings cards', () => {
  it.each(sizes)('at $width×$height are as tall as their content', async (size) => {
    const { page } = await openPlain(filledSet(T0), size, 'light', 'settings');
    await page.locator('.settings-view .card').first().waitFor();
    const spare = await page.locator('.settings-view > .row2 > .card').evaluateAll((cards) =>
      cards.map((card) => {
        const style = getComputedStyle(card);
        const last = card.lastElementChild!;
        const below = parseFloat(getComputedStyle(last).marginBottom) + parseFloat(style.paddingBottom) + parseFloat(style.borderBottomWidth);
        return Math.round(card.getBoundingClientRect().bottom - last.getBoundingClientRect().bottom - below);
      }),
    );
    expect(spare.length).toBeGreaterThan(5);
    for (const px of spare) expect(px).toBeLessThanOrEqual(1);
  });
});
