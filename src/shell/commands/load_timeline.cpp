#include "shell/commands/commands.h"
#include "store/timeline_load.h"

namespace brevlin {

Result<Json> cmd_load_timeline(CommandCall& call) {
  auto db = open_db(*call.path);
  if (!db) return fail(db.error());
  auto text = load_timeline_since(*db, call.string("signature"));
  if (!text) return fail(text.error());
  return Json(std::move(*text));
}

}  // namespace brevlin
