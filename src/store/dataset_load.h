#pragma once
// The body of load_db: the whole database as one DataSet JSON text.
#include <string>

#include "store/db.h"
#include "base/result.h"

namespace brevlin {

// The load error for an items row whose collection or data cannot be read as text: left out,
// the row would be deleted by the UI's next save.
inline constexpr const char* kUnreadableItemsRow = "an items row holds no UTF-8 text in its collection or data column";

// First moves stray passwords out of the stored Meta (silently). Then returns the compact,
// key-sorted JSON text of {"settings": ..., "<collection>": [records in seq order], ...}:
// "settings" only when the row exists and parses, a collection only when it has a record,
// rows whose data is not JSON skipped; "{}" for an empty database. When the text holds rows
// of the capture journal, they are handed out under a new generation, which the text holds
// as kLoadGenerationMember; they stay journaled until a save shows that the UI has them.
// Errors: SQLite's text when the records cannot be read; kUnreadableItemsRow for a row that
// cannot be read as text. Caller holds the lock of DbPath.
Result<std::string> load_dataset(Db& db);

}  // namespace brevlin
