#include "capture/unique_insert.h"

#include "store/capture_journal.h"
#include "store/transaction.h"

namespace brevlin::capture {
namespace {

constexpr int kMaxAttempts = 1000;

}  // namespace

Result<std::string> insert_unique_row(Db& db, std::string_view collection, std::int64_t seq, const std::string& base_id,
                                      const std::function<Json(const std::string& id)>& record) {
  std::string last_error;
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::string id = attempt == 1 ? base_id : base_id + "_" + std::to_string(attempt);
    int code = SQLITE_OK;
    const Status stored = in_immediate_transaction(db, [&]() -> Status {
      auto stmt = db.prepare("INSERT INTO items (collection,id,seq,data) VALUES (?1,?2,?3,?4)");
      if (!stmt) return fail(stmt.error());
      stmt->bind(1, collection).bind(2, id).bind(3, seq).bind(4, to_json_text(record(id)));
      if (auto inserted = stmt->run(); !inserted) {
        code = sqlite3_extended_errcode(db.raw());
        return inserted;
      }
      // Noted while this connection holds the write lock, so a save_db (which snapshots the
      // journal under its own write lock) either runs before the row exists or knows it.
      CaptureJournal::instance().note_inserted(std::string(collection), id);
      return {};
    });
    if (stored) return id;
    if (code != SQLITE_CONSTRAINT_PRIMARYKEY) return fail(stored.error());
    last_error = stored.error();
  }
  return fail(last_error);
}

}  // namespace brevlin::capture
