#include "backup/backup_info.h"
#include "shell/commands/commands.h"
#include "store/meta.h"

namespace brevlin {

Result<Json> cmd_backup_info(CommandCall& call) {
  auto db = open_db(*call.path);
  if (!db) return fail(db.error());
  const Json meta = load_meta_with_secrets(*db);
  return Json(to_json_text(backup::backup_info_reply(meta, *call.path)));
}

}  // namespace brevlin
