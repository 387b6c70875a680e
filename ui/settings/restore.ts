// "Confirm overwrite": the restore of one backup over the database, then a fresh page that
// loads the restored data set. Page thread only.
import { invokeNative } from '../model/bridge';
import { cancelPendingSave } from '../model/store';
import { pageReload } from './pageReload';

/** Rejects (and leaves the page as it was) when the restore fails. */
export async function restoreFromBackup(name: string): Promise<void> {
  // The set in memory is what the restore replaces: no delayed save of it may reach the
  // database afterwards.
  cancelPendingSave();
  await invokeNative('restore_backup', { name });
  pageReload.reload();
}
