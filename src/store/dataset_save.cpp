#include "store/dataset_save.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "store/capture_journal.h"
#include "store/saved_collections.h"
#include "store/transaction.h"

namespace brevlin {
namespace {

struct IncomingRow {
  std::string id;
  std::int64_t seq;
  std::string text;
};

// The rows a collection's array asks for, in array order.
std::vector<IncomingRow> incoming_rows(const Json& data, std::string_view collection) {
  std::vector<IncomingRow> rows;
  const auto it = data.find(collection);
  if (it == data.end() || !it->is_array()) return rows;
  rows.reserve(it->size());
  std::int64_t seq = 0;
  for (const Json& record : *it) {
    const std::int64_t index = seq++;
    if (!record.is_object()) continue;
    const auto id = record.find("id");
    if (id == record.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) continue;
    rows.push_back({id->get<std::string>(), index, to_json_text(record)});
  }
  return rows;
}

struct StoredRow {
  std::int64_t seq;
  std::string text;
};

Result<std::unordered_map<std::string, StoredRow>> stored_rows(Db& db, std::string_view collection) {
  std::unordered_map<std::string, StoredRow> rows;
  auto stmt = db.prepare("SELECT id, seq, data FROM items WHERE collection = ?1");
  if (!stmt) return fail(stmt.error());
  stmt->bind(1, collection);
  for (;;) {
    auto row = stmt->step();
    if (!row) return fail(row.error());
    if (!*row) break;
    rows.emplace(std::string(stmt->text(0).value_or("")),
                 StoredRow{stmt->integer(1), std::string(stmt->text(2).value_or(""))});
  }
  return rows;
}

Status store_settings(Db& db, const Json& data) {
  const auto it = data.find("settings");
  const std::string text = to_json_text(it == data.end() ? Json() : *it);
  auto stmt = db.prepare(
      "INSERT INTO kv (name, data) VALUES ('settings', ?1)\n"
      "         ON CONFLICT(name) DO UPDATE SET data=?1");
  if (!stmt) return fail(stmt.error());
  return stmt->bind(1, text).run();
}

// Brings one collection to exactly `incoming` (plus the journaled rows it lacks), writing only
// the rows that differ from what is stored.
Status replace_collection(Db& db, std::string_view collection, const std::vector<IncomingRow>& incoming,
                          const std::set<CaptureJournal::Key>& journal) {
  auto stored = stored_rows(db, collection);
  if (!stored) return fail(stored.error());

  std::unordered_set<std::string_view> wanted;
  wanted.reserve(incoming.size());
  for (const auto& row : incoming) wanted.insert(row.id);

  for (const auto& [id, row] : *stored) {
    if (wanted.count(id) != 0) continue;
    // Inserted by the capture server and not yet seen by the UI: not the UI's to delete.
    if (journal.count({std::string(collection), id}) != 0) continue;
    auto del = db.prepare("DELETE FROM items WHERE collection = ?1 AND id = ?2");
    if (!del) return fail(del.error());
    if (auto done = del->bind(1, collection).bind(2, id).run(); !done) return done;
  }

  std::unordered_set<std::string_view> written;
  written.reserve(incoming.size());
  for (const auto& row : incoming) {
    const auto old = stored->find(row.id);
    const bool first = written.insert(row.id).second;
    if (first && old != stored->end()) {
      if (old->second.seq == row.seq && old->second.text == row.text) continue;
      auto update = db.prepare("UPDATE items SET seq = ?3, data = ?4 WHERE collection = ?1 AND id = ?2");
      if (!update) return fail(update.error());
      if (auto done = update->bind(1, collection).bind(2, row.id).bind(3, row.seq).bind(4, row.text).run(); !done)
        return done;
      continue;
    }
    // A second record with an id already written is inserted too, so SQLite refuses it with
    // its own unique-constraint message and the whole save rolls back.
    auto insert = db.prepare("INSERT INTO items (collection, id, seq, data) VALUES (?1,?2,?3,?4)");
    if (!insert) return fail(insert.error());
    if (auto done = insert->bind(1, collection).bind(2, row.id).bind(3, row.seq).bind(4, row.text).run(); !done)
      return done;
  }
  return {};
}

}  // namespace

Status save_dataset(Db& db, std::string_view data) {
  auto parsed = parse_json(data);
  if (!parsed) return fail(parsed.error());
  if (!parsed->is_object()) return fail("data must be a JSON object");

  std::array<std::vector<IncomingRow>, kSavedCollections.size()> incoming;
  for (std::size_t i = 0; i < kSavedCollections.size(); ++i) incoming[i] = incoming_rows(*parsed, kSavedCollections[i]);

  std::set<CaptureJournal::Key> journal;
  Status saved = in_immediate_transaction(db, [&]() -> Status {
    // Taken under the write lock, so no capture insert commits while the save decides.
    journal = CaptureJournal::instance().snapshot();
    if (auto done = store_settings(db, *parsed); !done) return done;
    for (std::size_t i = 0; i < kSavedCollections.size(); ++i) {
      if (auto done = replace_collection(db, kSavedCollections[i], incoming[i], journal); !done) return done;
    }
    return {};
  });
  if (!saved) return saved;

  // The UI's data set now holds these rows; a later save without them deletes them.
  for (std::size_t i = 0; i < kSavedCollections.size(); ++i) {
    for (const auto& row : incoming[i]) {
      CaptureJournal::Key key{std::string(kSavedCollections[i]), row.id};
      if (journal.count(key) != 0) CaptureJournal::instance().forget(key);
    }
  }
  return {};
}

}  // namespace brevlin
