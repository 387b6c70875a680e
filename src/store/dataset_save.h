#pragma once
// The body of save_db: replaces the 13 saved collections and the settings row.
#include <string_view>

#include "store/db.h"
#include "store/result.h"

namespace brevlin {

// Parses `data` (a DataSet object) and, in one immediate transaction, makes each of the 13
// saved collections hold exactly its records (seq = index in the array; records without a
// non-empty string id skipped, the index still advancing) and stores "settings" (null when
// missing). Rows the capture server inserted that the UI has not yet loaded are kept when the
// data lacks them; those the data carries are forgotten from the journal after the commit.
// `timeline` is never touched. Only rows that differ are written, so the end state equals a
// delete-and-reinsert of every collection.
// Errors (nothing changed): the JSON reader's text; "data must be a JSON object"; SQLite's
// text (a duplicate id gives its unique-constraint message). Caller holds the lock of DbPath.
Status save_dataset(Db& db, std::string_view data);

}  // namespace brevlin
