import { useSyncExternalStore } from 'react';
import { getDataSet, mutateDataSet, subscribeDataSet } from './store';
import type { DataSet } from './types';

/** The current set and `mutateDataSet`; re-renders the component after every change. */
export function useDataSet(): readonly [DataSet, typeof mutateDataSet] {
  const db = useSyncExternalStore(subscribeDataSet, getDataSet);
  return [db, mutateDataSet] as const;
}
