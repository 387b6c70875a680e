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
  const set = useCallback<Dispatch<SetStateAction<T>>>(
    (action) =>
      setState((s) => ({ visit: s.visit, value: typeof action === 'function' ? (action as (value: T) => T)(s.value) : action })),
    [],
  );
  return [current.value, set];
}
