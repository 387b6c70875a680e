#pragma once
// Inserting a row made by the capture server under an id no other row of its collection has.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "store/db.h"
#include "store/json.h"
#include "base/result.h"

namespace brevlin::capture {

// Inserts (collection, id, seq, record(id)). The id is `base_id`, or when a row of the
// collection already has it, base_id + "_2", "_3", ... (the native ids carry whole seconds, so
// two requests within one second would otherwise collide). Runs inside the caller's write
// transaction (BEGIN IMMEDIATE), or in one of its own when the connection has none; the row is
// noted in the CaptureJournal under that write lock, so the UI's next save keeps it. Returns the
// id used, or SQLite's error text when the row was not stored.
Result<std::string> insert_unique_row(Db& db, std::string_view collection, std::int64_t seq, const std::string& base_id,
                                      const std::function<Json(const std::string& id)>& record);

}  // namespace brevlin::capture
