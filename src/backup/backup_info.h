#pragma once
// The report behind backup_info: the backups, newest first, and the native settings the
// settings view edits, each with its default.
#include <string>

#include "store/json.h"

namespace brevlin::backup {

// `meta` is the Meta with the secrets merged in, whatever JSON it holds; the backups are
// listed from the backups folder of `db_path` (an unlistable folder gives none).
Json backup_info_reply(const Json& meta, const std::string& db_path);

}  // namespace brevlin::backup
