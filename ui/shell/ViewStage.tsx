// The main area's view. Views marked as kept (Today and the entries list, between which users
// switch most) stay in the page while the user moves among them: drawing one anew with tens of
// thousands of entries takes several frames of style and layout, while a kept one comes back
// at once. The kept view not shown is skipped by the browser's rendering (so it takes no room
// and no input), hidden from assistive technology, and not drawn again by React until shown.
import { useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useUnpaintedFirstFrame } from './afterFirstFrame';
import { ViewVisitContext } from './viewVisit';

interface ViewStageProps {
  view: string;
  isKept: (view: string) => boolean;
  render: (view: string) => ReactNode;
}

/** Visit counts of the kept views mounted since the user entered them. */
type Visits = ReadonlyMap<string, number>;

function nextVisits(visits: Visits, previous: string, view: string, isKept: (view: string) => boolean): Visits {
  if (!isKept(view)) return new Map();
  const mounted = isKept(previous) ? visits : new Map<string, number>();
  return new Map([...mounted, [view, (mounted.get(view) ?? 0) + 1]]);
}

export function ViewStage({ view, isKept, render }: ViewStageProps) {
  const [stage, setStage] = useState(() => ({ view, visits: nextVisits(new Map(), '', view, isKept) }));
  let { visits } = stage;
  if (stage.view !== view) {
    visits = nextVisits(stage.visits, stage.view, view, isKept);
    setStage({ view, visits });
  }
  if (!isKept(view)) return <FadingView key={view}>{render(view)}</FadingView>;
  return (
    <>
      {[...visits].map(([id, visit]) => (
        <KeptView key={id} shown={id === view} visit={visit} drawing={id === view ? render(id) : null} />
      ))}
    </>
  );
}

function FadingView({ children }: { children: ReactNode }) {
  const box = useRef<HTMLDivElement>(null);
  useUnpaintedFirstFrame(box, true);
  return (
    <div ref={box} className="fade-in">
      {children}
    </div>
  );
}

function KeptView({ shown, visit, drawing }: { shown: boolean; visit: number; drawing: ReactNode }) {
  // Hidden, the view keeps its last drawing: the same element again, which React skips.
  const drawn = useRef<ReactNode>(drawing);
  if (shown) drawn.current = drawing;
  const box = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    // A field focused out of sight would keep the focus, and its suggestion list, over the next
    // view. (The browser's rendering skip already keeps the hidden view from taking input;
    // making it inert as well would restyle every element in it at each switch.)
    const focused = document.activeElement;
    if (!shown && focused instanceof HTMLElement && box.current?.contains(focused)) focused.blur();
  }, [shown]);
  useUnpaintedFirstFrame(box, shown);
  const context = useMemo(() => ({ visit, shown }), [visit, shown]);
  return (
    <div ref={box} className={shown ? 'fade-in' : 'kept-hidden'} aria-hidden={shown ? undefined : true}>
      <ViewVisitContext.Provider value={context}>{drawn.current}</ViewVisitContext.Provider>
    </div>
  );
}
