#pragma once
// The body of save_db: replaces the 13 saved collections and the settings row.
#include <string_view>

#include "store/db.h"
#include "base/result.h"

namespace brevlin {

// Parses `data` (a DataSet object) and, in one immediate transaction, makes each of the 13
// saved collections hold exactly its records (seq = index in the array; records without a
// non-empty string id skipped, the index still advancing) and stores "settings" (null when
// missing). A row of the capture journal that the data lacks is kept, unless the data names
// (as kLoadGenerationMember) the generation of a load reply the UI took, and that reply or an
// earlier one held the row: then the UI has deleted it. After the commit the journal
// forgets the rows the data carries and those the save deleted.
// `timeline` is never touched. Only rows that differ are written, so the end state equals a
// delete-and-reinsert of every collection.
// Errors (nothing changed): the JSON reader's text; "data must be a JSON object"; SQLite's
// text (a duplicate id gives its unique-constraint message). Caller holds the lock of DbPath.
Status save_dataset(Db& db, std::string_view data);

}  // namespace brevlin
