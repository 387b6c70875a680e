import { roundHalfUp } from './decimal';

/** [r, g, b] of "#rrggbb" or "#rgb" (each digit doubled); the "#" is optional. */
export function hexToRgb(hex: string): [number, number, number] {
  let digits = hex.startsWith('#') ? hex.slice(1) : hex;
  if (digits.length === 3) digits = [...digits].map((d) => d + d).join('');
  const n = Number.parseInt(digits, 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

/** "#rrggbb" with every channel multiplied by the factor, rounded half up, kept within 0..255. */
export function scaleHexColor(hex: string, factor: number): string {
  const channels = hexToRgb(hex).map((c) => Math.min(255, Math.max(0, roundHalfUp(c * factor))));
  return `#${channels.map((c) => c.toString(16).padStart(2, '0')).join('')}`;
}

/** "rgba(r, g, b, alpha)" with decimal channels and the alpha unchanged. */
export function hexToRgba(hex: string, alpha: number): string {
  const [r, g, b] = hexToRgb(hex);
  return `rgba(${r}, ${g}, ${b}, ${alpha})`;
}

/** WCAG relative luminance of "#rrggbb". */
export function relativeLuminance(hex: string): number {
  const [r, g, b] = hexToRgb(hex).map((c) => {
    const s = c / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  }) as [number, number, number];
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

/** WCAG contrast ratio of two colours, from 1 to 21. */
export function contrastRatio(a: string, b: string): number {
  const [hi, lo] = [relativeLuminance(a), relativeLuminance(b)].sort((x, y) => y - x) as [number, number];
  return (hi + 0.05) / (lo + 0.05);
}

/** "#rrggbb" a share `t` (0..1) of the way from `from` to `to`, each channel rounded half up. */
export function mixHex(from: string, to: string, t: number): string {
  const a = hexToRgb(from);
  const b = hexToRgb(to);
  const channels = a.map((c, i) => Math.min(255, Math.max(0, roundHalfUp(c + (b[i]! - c) * t))));
  return `#${channels.map((c) => c.toString(16).padStart(2, '0')).join('')}`;
}

/**
 * The accent as text on the given surfaces: the colour itself when it reaches `ratio` on every
 * one of them, otherwise the least step towards `towards` (white on dark surfaces, black on
 * light ones) that does, so the hue stays the persona's.
 */
export function readableAccent(accent: string, surfaces: readonly string[], towards: string, ratio = 4.5): string {
  for (let step = 0; step <= 50; step += 1) {
    const candidate = mixHex(accent, towards, step / 50);
    if (surfaces.every((surface) => contrastRatio(candidate, surface) >= ratio)) return candidate;
  }
  return towards;
}
