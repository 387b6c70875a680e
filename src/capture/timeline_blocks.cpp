#include "capture/timeline_blocks.h"

#include "store/json.h"

namespace brevlin::capture {

std::optional<std::string> insert_timeline_block(Db& db, const std::string& app, const std::string& title,
                                                 std::int64_t now_ms) {
  const std::string id = "tl" + std::to_string(now_ms) + "_" + std::to_string(now_ms % 100000);
  const Json block = {{"app", app}, {"endedAt", now_ms}, {"id", id}, {"startedAt", now_ms}, {"title", title}};
  auto stmt = db.prepare("INSERT OR IGNORE INTO items (collection, id, seq, data) VALUES ('timeline', ?1, 9999, ?2)");
  if (!stmt) return std::nullopt;
  if (!stmt->bind(1, id).bind(2, to_json_text(block)).run()) return std::nullopt;
  if (sqlite3_changes(db.raw()) == 0) return std::nullopt;
  return id;
}

void extend_timeline_block(Db& db, const std::string& id, std::int64_t now_ms) {
  auto stmt =
      db.prepare("UPDATE items SET data = json_set(data, '$.endedAt', ?1) WHERE collection='timeline' AND id=?2");
  if (stmt) stmt->bind(1, now_ms).bind(2, id).run().ok();
}

void prune_timeline_blocks(Db& db, std::int64_t now_ms) {
  auto stmt = db.prepare("DELETE FROM items WHERE collection='timeline' AND json_extract(data, '$.startedAt') < ?1");
  if (stmt) stmt->bind(1, now_ms - kTimelineKeepMs).run().ok();
}

}  // namespace brevlin::capture
