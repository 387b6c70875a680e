// Draws only the rows of a long table that are near the viewport. The page itself scrolls, so
// the window is worked out from where the table body sits in the viewport. Row heights are
// measured from the drawn rows; the spacers above and below keep the scroll height right.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';

/** Lists up to this size are drawn whole. */
export const drawAllBelow = 200;
const overscan = 20;
const defaultRowPx = 41;

export interface RowWindow {
  start: number;
  end: number;
  /** Heights of the spacers above and below the drawn rows. */
  before: number;
  after: number;
}

export function useWindowedRows(count: number, bodyRef: RefObject<HTMLTableSectionElement | null>): RowWindow & {
  revealRow: (row: number) => void;
} {
  const rowPx = useRef(defaultRowPx);
  const [range, setRange] = useState({ start: 0, end: Math.min(count, drawAllBelow) });
  const windowed = count > drawAllBelow;

  const measure = useCallback(() => {
    const body = bodyRef.current;
    if (!body || !windowed) return;
    const top = body.getBoundingClientRect().top;
    const above = Math.max(0, -top);
    const start = Math.max(0, Math.floor(above / rowPx.current) - overscan);
    const visible = Math.ceil(window.innerHeight / rowPx.current) + 2 * overscan;
    const end = Math.min(count, start + visible);
    setRange((r) => (r.start === start && r.end === end ? r : { start, end }));
  }, [bodyRef, count, windowed]);

  // Learn the real row height from what was drawn.
  useLayoutEffect(() => {
    const body = bodyRef.current;
    if (!body || !windowed) return;
    const rows = body.querySelectorAll<HTMLElement>('tr[data-row]');
    if (rows.length === 0) return;
    let total = 0;
    rows.forEach((row) => {
      total += row.offsetHeight;
    });
    const average = total / rows.length;
    if (average > 0 && Math.abs(average - rowPx.current) > 0.5) rowPx.current = average;
  });

  useEffect(() => {
    if (!windowed) return;
    let frame = 0;
    const onScroll = () => {
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        measure();
      });
    };
    measure();
    window.addEventListener('scroll', onScroll, { passive: true });
    window.addEventListener('resize', onScroll);
    return () => {
      if (frame) cancelAnimationFrame(frame);
      window.removeEventListener('scroll', onScroll);
      window.removeEventListener('resize', onScroll);
    };
  }, [measure, windowed]);

  /** Scrolls the page so the row at this position is drawn and in view. */
  const revealRow = useCallback(
    (row: number) => {
      const body = bodyRef.current;
      if (!body || row < 0) return;
      const drawn = body.querySelector<HTMLElement>(`tr[data-row="${row}"]`);
      if (drawn) {
        drawn.scrollIntoView?.({ block: 'nearest' });
        return;
      }
      const top = body.getBoundingClientRect().top + window.scrollY + row * rowPx.current;
      window.scrollTo({ top: top - window.innerHeight / 2 });
    },
    [bodyRef],
  );

  if (!windowed) return { start: 0, end: count, before: 0, after: 0, revealRow };
  const start = Math.min(range.start, count);
  const end = Math.min(Math.max(range.end, start), count);
  return { start, end, before: start * rowPx.current, after: (count - end) * rowPx.current, revealRow };
}
