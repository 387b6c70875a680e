#include "capture/unique_insert.h"

#include "store/capture_journal.h"
#include "store/transaction.h"

namespace brevlin::capture {
namespace {

constexpr int kMaxAttempts = 1000;

}  // namespace

Result<std::string> insert_unique_row(Db& db, std::string_view collection, std::int64_t seq, const std::string& base_id,
                                      const std::function<Json(const std::string& id)>& record) {
  if (sqlite3_get_autocommit(db.raw())) {
    std::string id;
    const Status stored = in_immediate_transaction(db, [&]() -> Status {
      auto inserted = insert_unique_row(db, collection, seq, base_id, record);
      if (!inserted) return fail(inserted.error());
      id = std::move(*inserted);
      return {};
    });
    if (!stored) return fail(stored.error());
    return id;
  }
  std::string last_error;
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::string id = attempt == 1 ? base_id : base_id + "_" + std::to_string(attempt);
    auto stmt = db.prepare("INSERT INTO items (collection,id,seq,data) VALUES (?1,?2,?3,?4)");
    if (!stmt) return fail(stmt.error());
    stmt->bind(1, collection).bind(2, id).bind(3, seq).bind(4, to_json_text(record(id)));
    // A refused insert undoes only itself; the transaction goes on with the next id.
    if (auto inserted = stmt->run(); !inserted) {
      if (sqlite3_extended_errcode(db.raw()) != SQLITE_CONSTRAINT_PRIMARYKEY) return fail(inserted.error());
      last_error = inserted.error();
      continue;
    }
    // Noted while this connection holds the write lock, so a save_db (which snapshots the
    // journal under its own write lock) either runs before the row exists or knows it.
    CaptureJournal::instance().note_inserted(std::string(collection), id);
    return id;
  }
  return fail(last_error);
}

}  // namespace brevlin::capture
