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
