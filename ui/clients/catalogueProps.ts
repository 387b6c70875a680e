import type { mutateDataSet } from '../model/store';
import type { Persona } from '../model/personas';
import type { DataSet, RunningTimer } from '../model/types';
import type { DeleteHandler } from '../shell/undo';

/** What the catalogue view and its tabs receive from the root. */
export interface CatalogueProps {
  db: DataSet;
  mutate: typeof mutateDataSet;
  del: DeleteHandler;
  persona: Persona;
  /** The on-screen timer, so deleting its client can stop it first. */
  running?: RunningTimer | null;
  onStop?: () => void;
}
