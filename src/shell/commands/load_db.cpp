#include "shell/commands/commands.h"
#include "store/dataset_load.h"

namespace brevlin {

Result<Json> cmd_load_db(CommandCall& call) {
  auto db = open_db(*call.path);
  if (!db) return fail(db.error());
  auto text = load_dataset(*db);
  if (!text) return fail(text.error());
  return Json(std::move(*text));
}

}  // namespace brevlin
