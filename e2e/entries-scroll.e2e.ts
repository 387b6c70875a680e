// The windowed entries list with the benchmark data set (30,000 entries) in the real database:
// a reader who scrolls to the end before the list has measured its rows, and before the
// bundled fonts have arrived, stays at the end with the last rows drawn where they stand; so
// does one who jumps there from a focused row at the top.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { largeDataSet } from '../ui/model/testing/largeDataSet';
import { openNative, type NativeApp } from './support/modes';
import type { SeedSet } from './support/seed';
import { ShellPage } from './support/shellPage';
import { EntriesPage } from './support/views/entriesPage';
import { T0 } from './support/views/flows';

let app: NativeApp;
let releaseFonts: () => void = () => {};

beforeAll(async () => {
  const db = largeDataSet();
  db.settings.onboarded = true;
  app = await openNative(db as unknown as SeedSet, { clockAt: new Date(T0) }, 'today');
  // The font faces are held back until the test lets them through, so they swap in after the
  // reader has scrolled.
  const fontsHeld = new Promise<void>((resolve) => (releaseFonts = resolve));
  await app.page.route('**/assets/fonts/**', async (route) => {
    await fontsHeld;
    await route.continue();
  });
  // The page asks for its first screens' faces as it starts, and a face still on its way holds
  // back the load event: the reload waits for the document alone. Once the load completes the
  // browser would put the page back where it stood before the reload, over the reader's scroll.
  await app.page.evaluate(() => (history.scrollRestoration = 'manual'));
  await app.page.reload({ waitUntil: 'domcontentloaded' });
  await new ShellPage(app.page).waitLoaded();
  await app.page.locator('.headrow .big').waitFor();
}, 120_000);

afterAll(async () => {
  releaseFonts();
  await app?.stop();
});

/** Where the page stands and which rows are drawn where, after two frames. */
function placement() {
  return app.page.evaluate(async () => {
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const rows = [...document.querySelectorAll<HTMLElement>('table.grid tbody tr[data-row]')];
    const bounds = rows.map((row) => row.getBoundingClientRect());
    return {
      scrollY: window.scrollY,
      maxScrollY: document.documentElement.scrollHeight - window.innerHeight,
      lastRow: rows.at(-1)?.dataset.row,
      // The drawn rows start above the viewport's top and the last one ends inside it.
      firstTop: bounds[0]?.top ?? Infinity,
      lastBottom: bounds.at(-1)?.bottom ?? -Infinity,
      viewportHeight: window.innerHeight,
    };
  });
}

describe('the entries list of 30,000 entries, scrolled to its end', () => {
  it('stays at the end while its rows are measured and the fonts swap in', async () => {
    const entries = new EntriesPage(app.page);
    // The reader scrolls as soon as the first rows are on the page, before the list has
    // measured them (a busy machine gives them the time).
    await app.page.evaluate(() => {
      const observer = new MutationObserver(() => {
        if (!document.querySelector('table.grid tbody tr[data-row]')) return;
        observer.disconnect();
        window.scrollTo(0, document.documentElement.scrollHeight);
      });
      observer.observe(document.body, { childList: true, subtree: true });
    });
    await app.page.keyboard.press('Control+2');
    await entries.rows.first().waitFor();
    expect(await app.page.evaluate(() => document.fonts.status)).toBe('loading');
    await expect.poll(() => entries.rows.last().getAttribute('data-row')).toBe('29999');

    releaseFonts();
    await app.page.evaluate(() => document.fonts.ready.then(() => undefined));
    // Once the swapped faces are laid out and the list has drawn for them, the page is still at
    // its end, with the last rows drawn there.
    await expect
      .poll(async () => {
        const at = await placement();
        return {
          atEnd: at.scrollY >= at.maxScrollY - 1 && at.maxScrollY > 1_000_000,
          lastRow: at.lastRow,
          rowsFromTheTop: at.firstTop <= 0,
          lastRowInView: at.lastBottom > 0 && at.lastBottom <= at.viewportHeight,
        };
      })
      .toEqual({ atEnd: true, lastRow: '29999', rowsFromTheTop: true, lastRowInView: true });
  });

  it('stays at the end when the reader jumps there from a focused row at the top', async () => {
    const entries = new EntriesPage(app.page);
    await app.page.evaluate(() => window.scrollTo(0, 0));
    await expect.poll(() => entries.rows.first().getAttribute('data-row')).toBe('0');
    // The focused row leaves the page in the same redraw that brings the last rows and drops
    // the spacer below them; the browser must not move the page to keep some row in its place.
    await entries.rows.first().focus();
    await app.page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    await expect
      .poll(async () => {
        const at = await placement();
        return { lastRow: at.lastRow, lastRowInView: at.lastBottom > 0 && at.lastBottom <= at.viewportHeight };
      })
      .toEqual({ lastRow: '29999', lastRowInView: true });
  });
});
