// Where the report's day bars stand: a row 60 px high, bars side by side 2 px apart from the
// left, each standing on the bottom with its top corners rounded 2 px. A range of years has
// hundreds of bars, so they are drawn as two outlines (days with hours and days without)
// instead of an element each, and the bar under the pointer is found from these numbers.
import type { Hours } from '../model/types';
import type { DayFigures } from './reportFigures';

export const barRowPx = 60;
const barGapPx = 2;
const cornerPx = 2;

/** max(4, floor(560 / days)) px. */
export function barWidthPx(dayCount: number): number {
  return Math.max(4, Math.floor(560 / dayCount));
}

/** The row's width for `bars` bars. */
export function barRowWidthPx(bars: number, width: number): number {
  return bars === 0 ? 0 : bars * width + (bars - 1) * barGapPx;
}

export interface BarBox {
  x: number;
  /** From the top of the row. */
  y: number;
  width: number;
  height: number;
  worked: boolean;
}

/** Bar `n`: its height the day's share of the busiest day, at least 2 % of the row. */
export function barBox(perDay: readonly DayFigures[], maxDay: Hours, width: number, n: number): BarBox {
  const h = perDay[n]!.h;
  const height = (barRowPx * Math.max(2, (h / maxDay) * 100)) / 100;
  return { x: n * (width + barGapPx), y: barRowPx - height, width, height, worked: h > 0 };
}

/** The bar whose box holds the point (row coordinates), or -1 over a gap or above a bar. */
export function barAt(perDay: readonly DayFigures[], maxDay: Hours, width: number, x: number, y: number): number {
  const n = Math.floor(x / (width + barGapPx));
  if (n < 0 || n >= perDay.length || x - n * (width + barGapPx) >= width) return -1;
  const box = barBox(perDay, maxDay, width, n);
  return y >= box.y && y <= barRowPx ? n : -1;
}

// Two decimals are far below a pixel and keep the outlines short.
const px = (v: number) => String(Math.round(v * 100) / 100);

/**
 * The outline of one bar. A box too small for the corners shrinks them in proportion, as a
 * stylesheet's border radius does.
 */
function barOutline({ x, y, width, height }: BarBox): string {
  const r = cornerPx * Math.min(1, width / (2 * cornerPx), height / cornerPx);
  const arc = `A${px(r)} ${px(r)} 0 0 1`;
  return `M${px(x)} ${barRowPx}V${px(y + r)}${arc} ${px(x + r)} ${px(y)}H${px(x + width - r)}${arc} ${px(x + width)} ${px(y + r)}V${barRowPx}Z`;
}

/** The outlines of the bars of days with hours and of days without. */
export function barOutlines(perDay: readonly DayFigures[], maxDay: Hours, width: number): { worked: string; idle: string } {
  const worked: string[] = [];
  const idle: string[] = [];
  for (let n = 0; n < perDay.length; n++) {
    const box = barBox(perDay, maxDay, width, n);
    (box.worked ? worked : idle).push(barOutline(box));
  }
  return { worked: worked.join(''), idle: idle.join('') };
}
