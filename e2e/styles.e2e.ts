// The stylesheet's adaptations as the browser applies them.
import { describe, expect, it } from 'vitest';
import { usePlainSite } from './support/plainSite';
import { seededSet } from './support/seed';
import { ShellPage } from './support/shellPage';
import type { PageOptions } from './support/browser';

const T0 = Date.parse('2026-06-10T08:00:00Z');

const plain = usePlainSite();

async function open(options: Partial<PageOptions>, settings: Record<string, unknown> = {}): Promise<ShellPage> {
  const app = await plain.open(seededSet(settings), { clockAt: new Date(T0), ...options });
  const shell = new ShellPage(app.page);
  await shell.waitLoaded();
  return shell;
}

function style(selector: string, property: string): Promise<string> {
  return plain.app.page.evaluate(
    ([sel, prop]) => getComputedStyle(document.querySelector(sel!)!).getPropertyValue(prop!),
    [selector, property],
  );
}

describe('widths', () => {
  it.each([
    [900, 'fixed'],
    [901, 'sticky'],
  ])('at %i px the sidebar is %s', async (width, position) => {
    await open({ viewport: { width, height: 700 } });
    expect(await style('.sidebar', 'position')).toBe(position);
  });

  it('hides the collapsed sidebar off-screen on narrow windows and dims the page under the open one', async () => {
    const shell = await open({ viewport: { width: 800, height: 700 } });
    expect(await style('.sidebar-backdrop', 'display')).toBe('block');
    await plain.app.page.locator('.sidebar-backdrop').click({ position: { x: 700, y: 300 } });
    await expect.poll(() => shell.sidebar.getAttribute('class')).toBe('sidebar collapsed');
    await expect.poll(async () => (await shell.sidebar.boundingBox())!.x + (await shell.sidebar.boundingBox())!.width).toBeLessThanOrEqual(0);
  });
});

describe('blur under the bars', () => {
  it.each([
    [901, 'none'],
    [900, 'blur(18px)'],
  ])('at %i px the sidebar has the backdrop filter %s: only the narrow overlay lies over the page', async (width, filter) => {
    await open({ viewport: { width, height: 700 } });
    expect(await style('.sidebar', 'backdrop-filter')).toBe(filter);
  });

  it('blurs under the toolbar once the page is scrolled beneath it, and stops at the top again', async () => {
    await open({ viewport: { width: 1280, height: 600 } });
    expect(await style('.toolbar', 'backdrop-filter')).toBe('none');
    await plain.app.page.evaluate(() => {
      const tall = document.createElement('div');
      tall.style.height = '3000px';
      document.body.appendChild(tall);
      window.scrollTo(0, 400);
    });
    await expect.poll(() => style('.toolbar', 'backdrop-filter')).toBe('blur(14px)');
    await plain.app.page.evaluate(() => window.scrollTo(0, 0));
    await expect.poll(() => style('.toolbar', 'backdrop-filter')).toBe('none');
  });
});

describe('preferences', () => {
  it('takes the rule colour for card borders in the dark scheme, and keeps the persona accent', async () => {
    await open({ colorScheme: 'dark' }, { persona: 'law-firms' });
    await plain.app.page.evaluate(() => {
      const card = document.createElement('div');
      card.className = 'card';
      card.id = 'probe-card';
      document.body.appendChild(card);
    });
    expect(await style('#probe-card', 'border-top-color')).toBe('rgb(47, 56, 67)');
    expect(await style('html', '--signal')).toBe('#7d2a2a');
    expect(await style('html', '--signal-deep')).toBe('#642222');
  });

  it('tints selected rows and the focused search field with the persona accent', async () => {
    const tints = async () => {
      const row = await plain.app.page.evaluate(() => {
        const table = document.createElement('table');
        table.className = 'grid';
        table.innerHTML = '<tbody><tr class="row-selected"><td>x</td></tr></tbody>';
        document.body.appendChild(table);
        // The same tint of an explicit colour, resolved by the browser for comparison.
        const probe = document.createElement('div');
        probe.style.background = 'color-mix(in srgb, #7d2a2a 12%, transparent)';
        document.body.appendChild(probe);
        return { row: getComputedStyle(table.querySelector('tr')!).backgroundColor, lawTint: getComputedStyle(probe).backgroundColor };
      });
      await plain.app.page.locator('#toolbar-search-input').focus();
      const glow = () => plain.app.page.evaluate(() => getComputedStyle(document.querySelector('.toolbar-search')!).boxShadow);
      await expect.poll(glow).toMatch(/3px/);
      return { ...row, glow: await glow() };
    };
    // Without transitions, so the glow is read at its end value.
    await open({ reducedMotion: 'reduce' }, { persona: 'law-firms' });
    const law = await tints();
    expect(law.row).toBe(law.lawTint);
    await plain.app.stop();
    await open({ reducedMotion: 'reduce' });
    const fallback = await tints();
    expect(fallback.row).not.toBe(law.row);
    expect(fallback.glow).not.toBe(law.glow);
  });

  it('writes the default accent for a persona without one', async () => {
    await open({});
    expect(await style('html', '--signal')).toBe('#c56412');
    expect(await style('html', '--signal-soft')).toBe('#f6e5d2');
  });

  it('starts no transition for a style change with reduced motion', async () => {
    await open({ reducedMotion: 'reduce' });
    const started = await plain.app.page.evaluate(() => {
      const probe = document.createElement('div');
      probe.className = 'ctx-menu';
      probe.style.left = '0px';
      document.body.appendChild(probe);
      getComputedStyle(probe).left;
      probe.style.left = '500px';
      const left = getComputedStyle(probe).left;
      return { left, transitions: document.getAnimations().filter((a) => a instanceof CSSTransition).length };
    });
    expect(started).toEqual({ left: '500px', transitions: 0 });
  });

  it('makes the running strip pulse instantly with reduced motion', async () => {
    await open({ reducedMotion: 'reduce' }, { runningTimer: { projectId: 'p1', taskId: null, note: '', startedAt: T0 - 60_000 } });
    expect(await plain.app.page.evaluate(() => getComputedStyle(document.querySelector('.punchstrip')!, '::before').animationDuration)).toBe('1e-05s');
  });
});
