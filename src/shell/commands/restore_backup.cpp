#include "backup/restore.h"
#include "shell/commands/commands.h"

namespace brevlin {

Result<Json> cmd_restore_backup(CommandCall& call) {
  if (auto restored = backup::restore_backup(*call.path, call.string("name")); !restored) {
    return fail(restored.error());
  }
  return Json();
}

}  // namespace brevlin
