import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useWindowedRows, windowedBodyClass } from './useWindowedRows';

/** A windowed list of `count` empty rows whose body sits `top` px below the viewport's top. */
function List({ list, count, top }: { list: string; count: number; top: number }) {
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const rows = useWindowedRows(count, bodyRef, list);
  const drawn = [];
  for (let i = rows.start; i < rows.end; i++) {
    drawn.push(
      <tr key={i} data-row={i}>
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
});
