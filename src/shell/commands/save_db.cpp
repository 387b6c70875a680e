#include "backup/mirror.h"
#include "backup/run_backup.h"
#include "shell/commands/commands.h"
#include "store/dataset_save.h"

namespace brevlin {

Result<Json> cmd_save_db(CommandCall& call) {
  auto db = open_db(*call.path);
  if (!db) return fail(db.error());
  if (auto saved = save_dataset(*db, call.string("data")); !saved) return fail(saved.error());
  // After the commit, on this connection, still under the lock: the automatic backup (which
  // mirrors when it made one) and the mirror. Their failures are not the save's, and the
  // sync copies only join their queue, so a slow sync folder never holds the save back.
  (void)backup::run_backup(*db, *call.path, false, upload_queue(call), {}, sync_queue(call), backup::SyncWait::Queued);
  (void)backup::mirror_database(*db, *call.path, upload_queue(call), sync_queue(call), backup::SyncWait::Queued);
  return Json();
}

}  // namespace brevlin
