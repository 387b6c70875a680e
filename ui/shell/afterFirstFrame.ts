// What a view draws below the fold can wait for the view's first frame: the browser then styles
// and lays out only what the reader sees first, and the rest follows in the next frame, while
// the view's fade-in (which starts transparent) is still running. Contract: page thread only.
import { useEffect, useLayoutEffect, useState, type RefObject } from 'react';

/**
 * Runs `then` once the frame now being prepared is on the screen: when the frame after it
 * begins, so that the work neither delays that frame nor competes with its presentation.
 * Returns its canceller.
 */
export function afterFrameShown(then: () => void): () => void {
  let second = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  // An animation frame runs before the browser draws; a task queued from it runs after.
  const first = requestAnimationFrame(() => {
    second = requestAnimationFrame(() => {
      timer = setTimeout(then, 0);
    });
  });
  return () => {
    cancelAnimationFrame(first);
    cancelAnimationFrame(second);
    if (timer !== undefined) clearTimeout(timer);
  };
}

/** False while a component's first drawing is on its way to the screen, true from then on. */
export function useAfterFirstFrame(): boolean {
  const [drawn, setDrawn] = useState(false);
  useEffect(() => (drawn ? undefined : afterFrameShown(() => setDrawn(true))), [drawn]);
  return drawn;
}

/** The footer strip covers this much of the window's bottom: rows under it are not in view. */
export const footerStripPx = 44;

/**
 * Rows of this height fill the window between `topPx`, where the table's body starts (0 when
 * it starts above the window), and the footer strip: a long table's first frame draws no more
 * than these.
 */
export function rowsFillingWindow(rowPx: number, topPx = 0): number {
  return Math.ceil(Math.max(0, window.innerHeight - footerStripPx - Math.max(0, topPx)) / rowPx);
}

/** The class that keeps a fading-in view out of the painting of its first frame. */
const unpaintedFirstFrameClass = 'unpainted';

/**
 * Leaves the first frame of a fade-in that starts with `active` unpainted. That frame shows the
 * fade at opacity 0, yet the engine paints the whole view into a transparent layer for it: where
 * there is no GPU, as much as the rest of the frame. The view is styled and laid out as before,
 * and the fade keeps its own clock, so the next frame is the one it would have been.
 */
export function useUnpaintedFirstFrame(box: RefObject<HTMLElement | null>, active: boolean): void {
  useLayoutEffect(() => {
    const element = box.current;
    if (!active || !element) return;
    element.classList.add(unpaintedFirstFrameClass);
    let second = 0;
    // The first callback runs as the first frame begins, the second as the next one does.
    const first = requestAnimationFrame(() => {
      second = requestAnimationFrame(() => element.classList.remove(unpaintedFirstFrameClass));
    });
    return () => {
      cancelAnimationFrame(first);
      cancelAnimationFrame(second);
      element.classList.remove(unpaintedFirstFrameClass);
    };
  }, [box, active]);
}
