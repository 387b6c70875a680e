#include "shell/commands/commands.h"
#include "store/ascii_json.h"
#include "store/dataset_load.h"

namespace brevlin {

Result<std::string> load_db_text(Db& db) {
  auto text = load_dataset(db);
  if (!text) return fail(text.error());
  // The page parses this text at start-up and on every reload: as ASCII its engine holds it
  // in half the memory and decodes it several times faster.
  return ascii_json(std::move(*text));
}

Result<Json> cmd_load_db(CommandCall& call) {
  auto db = open_db(*call.path);
  if (!db) return fail(db.error());
  auto text = load_db_text(*db);
  if (!text) return fail(text.error());
  return Json(std::move(*text));
}

}  // namespace brevlin
