import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useWindowedRows, windowedBodyClass } from './useWindowedRows';

/**
 * A windowed list of `count` empty rows whose body sits `top` px below the viewport's top; a row
 * reports the height `rowHeight` gives it, where a test lays rows out.
 */
function List({ list, count, top, rowHeight }: { list: string; count: number; top: number; rowHeight?: (row: number) => number }) {
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const rows = useWindowedRows(count, bodyRef, list);
  const drawn = [];
  for (let i = rows.start; i < rows.end; i++) {
    drawn.push(
      <tr key={i} data-row={i} data-height={rowHeight?.(i)}>
        <td />
      </tr>,
    );
  }
  return (
    <table>
      <tbody ref={bodyRef} className={windowedBodyClass} data-top={top}>
        {drawn}
      </tbody>
    </table>
  );
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('useWindowedRows', () => {
  // jsdom lays out nothing: each body reports the place its test gives it, and the rows keep the
  // default height, so the rows drawn tell which place the list started from.
  it('starts a list drawn again from its own place, whatever list was drawn in between', async () => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'setTimeout', 'clearTimeout'] });
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      const top = Number(this.dataset.top ?? 0);
      return { top, bottom: top, left: 0, right: 0, x: 0, y: top, width: 0, height: 0, toJSON: () => ({}) };
    });
    const drawn = () => document.querySelectorAll('tr[data-row]').length;
    const lowTop = Math.round(window.innerHeight / 2);
    const drawAndMeasure = async (list: string, top: number) => {
      render(<List list={list} count={200} top={top} />);
      fireEvent.scroll(window);
      await act(() => vi.advanceTimersByTimeAsync(40));
      cleanup();
    };
    await drawAndMeasure('under a form', lowTop);
    await drawAndMeasure('at the top', 0);
    render(<List list="under a form" count={200} top={lowTop} />);
    // The rows in view, and one more: none under the footer strip.
    expect(drawn()).toBe(Math.ceil((window.innerHeight - 44 - lowTop) / 41) + 1);
    cleanup();
    render(<List list="at the top" count={200} top={0} />);
    expect(drawn()).toBe(Math.ceil((window.innerHeight - 44) / 41) + 1);
  });

  // Most rows one line high and every sixth on two; runs of two heights a few pixels apart.
  it.each([
    ['a few rows wrap', (row: number) => (row % 6 === 5 ? 85 : 45)],
    ['rows come in two heights', (row: number) => (row % 5 < 2 ? 40 : 44)],
  ])('keeps the row height it learnt where %s', async (_, rowHeight) => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'setTimeout', 'clearTimeout'] });
    const top = 300;
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      const at = Number(this.dataset.top ?? 0);
      return { top: at, bottom: at, left: 0, right: 0, x: 0, y: at, width: 0, height: 0, toJSON: () => ({}) };
    });
    vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockImplementation(function (this: HTMLElement) {
      return Number(this.dataset.height ?? 0);
    });
    // The browser reports the body's new size after each layout; here the test does.
    const observers: (() => void)[] = [];
    vi.stubGlobal(
      'ResizeObserver',
      class {
        constructor(private readonly report: () => void) {}
        observe() {
          observers.push(this.report);
        }
        disconnect() {
          observers.splice(observers.indexOf(this.report), 1);
        }
      },
    );
    const laidOut = () => act(() => observers.forEach((report) => report()));
    const framesPass = () => act(() => vi.advanceTimersByTimeAsync(100));
    const drawnRows = () => [...document.querySelectorAll<HTMLElement>('tr[data-row]')].map((row) => row.dataset.row).join(',');
    const visit = async () => {
      render(<List list={`rows where ${_}`} count={500} top={top} rowHeight={rowHeight} />);
      const firstFrame = drawnRows();
      await laidOut();
      const afterLayout = drawnRows();
      for (let i = 0; i < 3; i++) {
        await framesPass();
        await laidOut();
      }
      const settled = drawnRows();
      cleanup();
      return { firstFrame, afterLayout, settled };
    };
    await visit();
    const again = await visit();
    // Drawn again, the list draws the rows in view and keeps them through its first frame: the
    // rows under them follow once that frame is on the screen.
    expect(again.afterLayout).toBe(again.firstFrame);
    expect(again.settled.startsWith(again.firstFrame)).toBe(true);
    expect(again.settled.split(',').length).toBeGreaterThan(again.firstFrame.split(',').length);
    // And a third visit draws just what the second did.
    expect(await visit()).toEqual(again);
  });
});
