#include "backup/forced_backup.h"
#include "backup/run_backup.h"
#include "shell/commands/commands.h"

namespace brevlin {

Result<Json> cmd_backup_now(CommandCall& call) {
  // Pressed again while a backup runs: that backup's outcome, not a second copy.
  auto made = backup::forced_backups().run(
      [&]() -> Result<std::string> {
        auto db = open_db(*call.path);
        if (!db) return fail(db.error());
        return backup::run_backup(*db, *call.path, true, upload_queue(call), call.stop, sync_queue(call));
      },
      call.stop);
  if (!made) return fail(made.error());
  return Json(std::move(*made));
}

}  // namespace brevlin
