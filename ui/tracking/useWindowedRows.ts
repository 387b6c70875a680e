// Draws only the rows of a long table that are near the viewport. The page itself scrolls, so
// the window is worked out from where the table body sits in the viewport. Row heights are
// measured from the drawn rows; the spacers above and below keep the scroll height right.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { afterFrameShown, rowsFillingWindow } from '../shell/afterFirstFrame';
import { useViewVisit, useVisitState } from '../shell/viewVisit';

/**
 * The class of a windowed table's body. The list keeps the reader's place itself, so the
 * browser's scroll anchoring must not pick a drawn row or a spacer as its anchor: a redraw swaps
 * both, and when it also takes away the focused row (a jump from the top to the end), Chrome
 * moves the page back to the top. Given in the markup, not set from an effect, so that a list's
 * first draw styles its body once.
 */
export const windowedBodyClass = 'windowed-body';

/**
 * Lists up to this size are drawn whole: about two windows' worth of rows. More rows drawn at
 * once cost frames (in WebKitGTK a row of the entries list takes about 2 ms to draw), as when
 * a search leaves a hundred entries of 30,000.
 */
export const drawAllBelow = 40;
const overscan = 5;
const defaultRowPx = 41;
// Drawn rows whose mean height lies within this of the learnt one, give or take the slack of
// either mean, keep it: the spacers are right for any height they agree on.
const relearnPx = 2;

/**
 * The mean height of the rows drawn, and how far the mean of another draw of such rows may fall
 * from it by chance (twice its standard error). Where rows differ among themselves (a name that
 * wraps, a row of tags) the mean moves with which of them are drawn: without that slack a list
 * would learn another height, and move every spacer and the reader's place, at each visit and
 * keystroke.
 */
function rowHeights(rows: NodeListOf<HTMLElement>): { meanPx: number; slackPx: number } {
  const heights = [...rows].map((row) => row.offsetHeight);
  const meanPx = heights.reduce((sum, height) => sum + height, 0) / heights.length;
  const variance = heights.reduce((sum, height) => sum + (height - meanPx) ** 2, 0) / heights.length;
  return { meanPx, slackPx: 2 * Math.sqrt(variance / heights.length) };
}

/** What a list learnt of its own rows' height and its body's distance from the viewport's top. */
interface Learnt {
  rowPx: number;
  /** The slack of `rowPx`, as `rowHeights` gives it. */
  slackPx: number;
  topPx: number;
}

// Each list's geometry as it was last drawn, by the list's name. A list drawn again starts from
// its own: its spacers are right from the first draw and do not grow under the reader's scroll
// position when the new rows are measured, and it draws only the rows that fit under the content
// above its table (the entries list sits under a form, another list may start at the top).
const learntByList = new Map<string, Learnt>();

/** How many rows to draw for a table whose body starts `topPx` below the top of the viewport. */
function windowSize(topPx: number, rowPx: number, margin: number): number {
  return rowsFillingWindow(rowPx, topPx) + margin;
}

/**
 * The rows to draw when row `first` is the top one in view and the body starts `topPx` below
 * the top of the viewport: those in view and `overscan` more on either side, where there are
 * any (at the top of the list, none above).
 */
function drawnRange(first: number, topPx: number, rowPx: number): { start: number; size: number } {
  const start = Math.max(0, first - overscan);
  return { start, size: first - start + windowSize(topPx, rowPx, overscan) };
}

export interface RowWindow {
  start: number;
  end: number;
  /** Heights of the spacers above and below the drawn rows. */
  before: number;
  after: number;
}

/** `list` names the list, so that what it learns of its geometry is its own. */
export function useWindowedRows(count: number, bodyRef: RefObject<HTMLTableSectionElement | null>, list: string): RowWindow & {
  revealRow: (row: number) => void;
} {
  const [geometry] = useState(() => {
    let found = learntByList.get(list);
    if (!found) {
      found = { rowPx: defaultRowPx, slackPx: 0, topPx: 0 };
      learntByList.set(list, found);
    }
    return found;
  });
  const rowPx = useRef(geometry.rowPx);
  // How many rows to draw from which position; the end is clamped to the count at each render.
  // A view shown again starts from the top, as one drawn anew would. Its first frame draws only
  // the rows in view: the rows under them follow when the drawn ones are measured.
  const [range, setRange] = useVisitState(() => ({ start: 0, size: windowSize(geometry.topPx, rowPx.current, 1) }));
  // Out of sight the rows are neither measured nor moved: their layout is not kept up to date,
  // and reading it would force the browser to lay them out.
  const { shown } = useViewVisit();
  const shownRef = useRef(shown);
  shownRef.current = shown;
  const windowed = count > drawAllBelow;
  // The count is read through a ref: a new count (a keystroke in the search) must not force a
  // layout to re-measure. The drawn range is clamped to the count below, and a list that
  // shrinks under the viewport scrolls the page, which measures again.
  const countRef = useRef(count);
  countRef.current = count;
  // A new count (a keystroke in the search, an entry deleted) redraws every drawn row: its frame
  // draws only the rows in view, from the body's place at the last measure, and the rows under
  // them follow once that frame is on the screen.
  const lastTop = useRef(geometry.topPx);
  const [drawnCount, setDrawnCount] = useState(count);
  const [inViewOnly, setInViewOnly] = useState(false);
  if (drawnCount !== count) {
    setDrawnCount(count);
    setInViewOnly(windowed);
  }
  useEffect(() => (inViewOnly ? afterFrameShown(() => setInViewOnly(false)) : undefined), [inViewOnly, count]);

  const measure = useCallback(() => {
    const body = bodyRef.current;
    if (!body || countRef.current <= drawAllBelow || !shownRef.current) return;
    const top = body.getBoundingClientRect().top;
    geometry.topPx = Math.max(0, top);
    lastTop.current = top;
    const { start, size } = drawnRange(Math.floor(Math.max(0, -top) / rowPx.current), top, rowPx.current);
    setRange((r) => (r.start === start && r.size === size ? r : { start, size }));
  }, [bodyRef, setRange, geometry]);

  // Learn the real row height from the rows drawn, and learn it again whenever they change
  // size (the bundled fonts swap in after the first draw, a busy machine measures late). The
  // observer reports after the browser's own layout, so reading the heights forces none.
  // A new height changes every spacer, so the reader keeps their place: as many rows stay
  // above the viewport's top as before, and a reader at the end stays at the end.
  const measured = useRef(false);
  const cancelLater = useRef<(() => void) | null>(null);
  useEffect(() => () => cancelLater.current?.(), []);
  const keepPlace = useRef<{ by: number } | 'end' | null>(null);
  const learn = useCallback(() => {
    const body = bodyRef.current;
    if (!body || countRef.current <= drawAllBelow || !shownRef.current) return;
    const rows = body.querySelectorAll<HTMLElement>('tr[data-row]');
    if (rows.length === 0) return;
    const { meanPx: learnt, slackPx } = rowHeights(rows);
    if (learnt <= 0) return;
    const agrees = Math.abs(learnt - rowPx.current) < relearnPx + Math.max(slackPx, geometry.slackPx);
    if (measured.current && agrees) return;
    if (!measured.current && agrees) {
      // The first drawing's spacers are right: the rows under the window can wait until its
      // frame is on the screen.
      measured.current = true;
      cancelLater.current = afterFrameShown(measure);
      return;
    }
    measured.current = true;
    const top = body.getBoundingClientRect().top;
    const root = document.documentElement;
    const atEnd = window.scrollY > 0 && window.scrollY >= root.scrollHeight - window.innerHeight - 1;
    const above = Math.max(0, -top);
    const rowsAbove = above / rowPx.current;
    rowPx.current = learnt;
    geometry.rowPx = learnt;
    geometry.slackPx = slackPx;
    geometry.topPx = Math.max(0, top);
    lastTop.current = top;
    keepPlace.current = atEnd ? 'end' : { by: rowsAbove * learnt - above };
    setRange(drawnRange(Math.floor(rowsAbove), top, learnt));
  }, [bodyRef, setRange, measure, geometry]);

  useLayoutEffect(() => {
    const place = keepPlace.current;
    if (place === null) return;
    keepPlace.current = null;
    if (place === 'end') window.scrollTo(0, document.documentElement.scrollHeight);
    else if (place.by !== 0) window.scrollBy(0, place.by);
  });

  useEffect(() => {
    const body = bodyRef.current;
    if (!windowed || !body || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(learn);
    observer.observe(body);
    return () => observer.disconnect();
  }, [bodyRef, learn, windowed]);

  useEffect(() => {
    if (!windowed || !shown) return;
    let frame = 0;
    const onScroll = () => {
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        measure();
      });
    };
    window.addEventListener('scroll', onScroll, { passive: true });
    window.addEventListener('resize', onScroll);
    return () => {
      if (frame) cancelAnimationFrame(frame);
      window.removeEventListener('scroll', onScroll);
      window.removeEventListener('resize', onScroll);
    };
  }, [measure, windowed, shown]);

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
  // A list that shrank under a deep scroll position still draws its last rows.
  let start = Math.max(0, Math.min(range.start, count - range.size));
  let size = range.size;
  if (inViewOnly) {
    const inView = windowSize(lastTop.current, rowPx.current, 1);
    if (inView < size) {
      start = Math.max(0, Math.min(Math.floor(Math.max(0, -lastTop.current) / rowPx.current), count - inView));
      size = inView;
    }
  }
  const end = Math.min(start + size, count);
  return { start, end, before: start * rowPx.current, after: (count - end) * rowPx.current, revealRow };
}
