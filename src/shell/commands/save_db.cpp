#include "shell/commands/commands.h"
#include "store/dataset_save.h"

namespace brevlin {

Result<Json> cmd_save_db(CommandCall& call) {
  auto db = open_db(*call.path);
  if (!db) return fail(db.error());
  if (auto saved = save_dataset(*db, call.string("data")); !saved) return fail(saved.error());
  // The automatic backup and the sync-folder mirror hook in here: after the commit, on this
  // connection, still under the lock; their failures are not the save's.
  return Json();
}

}  // namespace brevlin
