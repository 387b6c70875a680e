import { act, cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { ViewVisitContext, useVisitState } from './viewVisit';

interface Range {
  start: number;
}

function probe(): { draws: () => number; set: (action: Range | ((r: Range) => Range)) => void; value: () => Range; visit: (n: number) => void } {
  let draws = 0;
  let setter: (action: Range | ((r: Range) => Range)) => void = () => {};
  let shown: Range = { start: -1 };
  function Probe() {
    const [range, setRange] = useVisitState<Range>(() => ({ start: 0 }));
    draws += 1;
    setter = setRange;
    shown = range;
    return null;
  }
  const tree = (visit: number) => (
    <ViewVisitContext.Provider value={{ visit, shown: true }}>
      <Probe />
    </ViewVisitContext.Provider>
  );
  const { rerender } = render(tree(1));
  return {
    draws: () => draws,
    set: (action) => act(() => setter(action)),
    value: () => shown,
    visit: (n) => rerender(tree(n)),
  };
}

afterEach(cleanup);

describe('useVisitState', () => {
  it('draws again for a new value and not for the value it holds, given or returned', () => {
    const view = probe();
    const held = view.value();
    const before = view.draws();
    view.set(held);
    view.set((r) => r);
    expect(view.draws()).toBe(before);
    view.set({ start: 40 });
    expect(view.value()).toEqual({ start: 40 });
    expect(view.draws()).toBe(before + 1);
    view.set((r) => ({ start: r.start + 1 }));
    expect(view.value()).toEqual({ start: 41 });
  });

  it('starts afresh on a new visit and keeps what is set during it', () => {
    const view = probe();
    view.set({ start: 40 });
    view.visit(2);
    expect(view.value()).toEqual({ start: 0 });
    view.set((r) => ({ start: r.start + 7 }));
    view.visit(2);
    expect(view.value()).toEqual({ start: 7 });
  });
});
