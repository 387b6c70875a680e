// WCAG contrast of an element's text against what it is drawn on, computed in the page: the
// text colour over the element's background, composited from the root down through every
// ancestor's background colour (alpha included). Colour transitions under way (a strip that
// just turned live, a scheme that just changed) are awaited first, so the final colours count.
import type { Locator } from 'playwright-core';

export async function textContrast(element: Locator): Promise<number> {
  return element.evaluate(async (node) => {
    const transitions = document.getAnimations().filter((animation) => animation instanceof CSSTransition);
    await Promise.all(transitions.map((transition) => transition.finished.catch(() => undefined)));
    type Rgba = [number, number, number, number];
    const parse = (css: string): Rgba => {
      const srgb = /color\(srgb ([\d.e-]+) ([\d.e-]+) ([\d.e-]+)(?: \/ ([\d.e-]+))?\)/.exec(css);
      if (srgb) return [Number(srgb[1]) * 255, Number(srgb[2]) * 255, Number(srgb[3]) * 255, srgb[4] === undefined ? 1 : Number(srgb[4])];
      const rgb = /rgba?\(([\d.]+),\s*([\d.]+),\s*([\d.]+)(?:,\s*([\d.]+))?\)/.exec(css);
      if (!rgb) throw new Error(`unreadable colour ${css}`);
      return [Number(rgb[1]), Number(rgb[2]), Number(rgb[3]), rgb[4] === undefined ? 1 : Number(rgb[4])];
    };
    const over = (top: Rgba, below: Rgba): Rgba => {
      const a = top[3];
      return [top[0] * a + below[0] * (1 - a), top[1] * a + below[1] * (1 - a), top[2] * a + below[2] * (1 - a), 1];
    };
    const chain: Element[] = [];
    for (let at: Element | null = node as Element; at; at = at.parentElement) chain.unshift(at);
    let background: Rgba = [255, 255, 255, 1];
    for (const element of chain) background = over(parse(getComputedStyle(element).backgroundColor), background);
    const text = over(parse(getComputedStyle(node as Element).color), background);
    const luminance = ([r, g, b]: Rgba) =>
      [r, g, b]
        .map((c) => c / 255)
        .map((s) => (s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4))
        .reduce((sum, s, i) => sum + s * [0.2126, 0.7152, 0.0722][i]!, 0);
    const [hi, lo] = [luminance(text), luminance(background)].sort((x, y) => y - x) as [number, number];
    return (hi + 0.05) / (lo + 0.05);
  });
}
