// Writing one key of the data set's settings: a change like any other, saved by the store's
// delayed save.
import type { mutateDataSet } from '../model/store';

export type SetSetting = (key: string, value: unknown) => void;

export function makeSetSetting(mutate: typeof mutateDataSet): SetSetting {
  return (key, value) => {
    mutate((db) => {
      db.settings[key] = value;
    });
  };
}
