#include "shell/commands/commands.h"
#include "store/meta_save.h"

namespace brevlin {

Result<Json> cmd_save_meta(CommandCall& call) {
  auto db = open_db(*call.path);
  if (!db) return fail(db.error());
  if (auto saved = save_meta(*db, call.string("data")); !saved) return fail(saved.error());
  return Json();
}

}  // namespace brevlin
