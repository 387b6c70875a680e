#pragma once
// The merge behind the save_meta command.
#include <string_view>

#include "store/db.h"
#include "base/result.h"

namespace brevlin {

// Merges the JSON object in `data` into the Meta: smtpPass and r2Secret go to SecretsFile (a
// null removes one), every other key replaces its Meta value (a null is stored as null; no key
// is ever removed). SecretsFile is rewritten on every call, then the Meta row; the whole
// read-modify-write is one immediate transaction, so a capture-server token write is never lost.
// Errors: the JSON reader's text; "meta must be a JSON object" (nothing written); the system's
// text when SecretsFile cannot be written (Meta row untouched); SQLite's text when the Meta row
// or the commit fails (SecretsFile then holds the passwords it held before).
// Caller holds the lock of brevlin::DbPath.
Status save_meta(Db& db, std::string_view data);

}  // namespace brevlin
