// What a view kept in the page between visits (see ViewStage) knows of its visits: a view
// that is not kept is shown once per mount, and these hooks then behave as plain state.
import { createContext, useCallback, useContext, useState, type Dispatch, type SetStateAction } from 'react';

export interface ViewVisit {
  /** Counts the times the view was shown since it was mounted. */
  visit: number;
  shown: boolean;
}

export const ViewVisitContext = createContext<ViewVisit>({ visit: 1, shown: true });

export function useViewVisit(): ViewVisit {
  return useContext(ViewVisitContext);
}

/**
 * Like useState, but the value starts afresh from `initial` each time the view is shown again,
 * as it would for a view drawn anew on every visit.
 */
export function useVisitState<T>(initial: () => T): [T, Dispatch<SetStateAction<T>>] {
  const { visit } = useViewVisit();
  const [state, setState] = useState(() => ({ visit, value: initial() }));
  let current = state;
  if (state.visit !== visit) {
    // A new visit: React draws this component again at once with the fresh value.
    current = { visit, value: initial() };
    setState(current);
  }
  // The same value keeps the same state object, so React skips the draw as plain state would:
  // a windowed list sets its range on every scroll frame, mostly to the range it has.
  const set = useCallback<Dispatch<SetStateAction<T>>>(
    (action) =>
      setState((s) => {
        const value = typeof action === 'function' ? (action as (value: T) => T)(s.value) : action;
        return Object.is(value, s.value) ? s : { visit: s.visit, value };
      }),
    [],
  );
  return [current.value, set];
}
