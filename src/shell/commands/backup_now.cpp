#include "backup/run_backup.h"
#include "shell/commands/commands.h"

namespace brevlin {

Result<Json> cmd_backup_now(CommandCall& call) {
  auto db = open_db(*call.path);
  if (!db) return fail(db.error());
  auto made = backup::run_backup(*db, *call.path, true, upload_queue(call), call.stop);
  if (!made) return fail(made.error());
  return Json(std::move(*made));
}

}  // namespace brevlin
