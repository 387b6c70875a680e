// What a view draws below the fold can wait for the view's first frame: the browser then styles
// and lays out only what the reader sees first, and the rest follows in the next frame, while
// the view's fade-in (which starts transparent) is still running. Contract: page thread only.
import { useEffect, useState } from 'react';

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

/** Rows of this height fill the window: a long table's first frame draws no more than these. */
export function rowsFillingWindow(rowPx: number): number {
  return Math.ceil(window.innerHeight / rowPx);
}
