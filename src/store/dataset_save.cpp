#include "store/dataset_save.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/canonical_json.h"
#include "store/capture_journal.h"
#include "store/lone_surrogates.h"
#include "store/saved_collections.h"
#include "store/transaction.h"

namespace brevlin {
namespace {

struct IncomingRow {
  std::string id;
  std::int64_t seq;
  std::string text;
};

// What the data set asks the database to hold: the settings text and, per saved collection,
// its rows in array order; and the generation of the last load reply the UI took, when the
// data names one (a member that is no whole number names none).
struct Incoming {
  std::string settings;
  std::array<std::vector<IncomingRow>, kSavedCollections.size()> collections;
  std::optional<std::uint64_t> generation;
};

std::optional<std::uint64_t> generation_text(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The general road: parse, then serialise each record with sorted keys. A lone surrogate
// (a note cut inside an emoji) is kept as U+FFFD rather than refusing every save from then on.
Result<Incoming> incoming_parsed(std::string_view text) {
  auto parsed = parse_page_json(text);
  if (!parsed) return fail(parsed.error());
  if (!parsed->is_object()) return fail("data must be a JSON object");
  const Json& data = *parsed;
  Incoming incoming;
  const auto settings = data.find("settings");
  incoming.settings = to_json_text(settings == data.end() ? Json() : *settings);
  const auto generation = data.find(kLoadGenerationMember);
  if (generation != data.end() && generation->is_number_unsigned()) incoming.generation = generation->get<std::uint64_t>();
  for (std::size_t c = 0; c < kSavedCollections.size(); ++c) {
    const auto list = data.find(kSavedCollections[c]);
    if (list == data.end() || !list->is_array()) continue;
    auto& rows = incoming.collections[c];
    rows.reserve(list->size());
    std::int64_t seq = 0;
    for (const Json& record : *list) {
      const std::int64_t index = seq++;
      if (!record.is_object()) continue;
      const auto id = record.find("id");
      if (id == record.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) continue;
      rows.push_back({id->get<std::string>(), index, to_json_text(record)});
    }
  }
  return incoming;
}

// The same rows without building a document, for text that differs from the stored form only
// in key order (what JSON.stringify writes). Nothing when the text needs the general road:
// other forms, a repeated key, an id with escapes.
std::optional<Incoming> incoming_presorted(std::string_view text) {
  std::vector<JsonMember> top;
  if (!split_json_object(text, top)) return std::nullopt;
  std::vector<std::string_view> keys;
  for (const auto& member : top) keys.push_back(member.key);
  std::sort(keys.begin(), keys.end());
  if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) return std::nullopt;
  auto find = [](const std::vector<JsonMember>& members, std::string_view key) -> const JsonMember* {
    for (const auto& member : members) {
      if (member.key == key) return &member;
    }
    return nullptr;
  };

  Incoming incoming;
  if (const JsonMember* settings = find(top, "settings")) {
    if (!append_canonical_json(settings->value, incoming.settings)) return std::nullopt;
  } else {
    incoming.settings = "null";
  }
  if (const JsonMember* generation = find(top, kLoadGenerationMember)) incoming.generation = generation_text(generation->value);
  std::vector<std::string_view> records;
  std::vector<JsonMember> fields;
  for (std::size_t c = 0; c < kSavedCollections.size(); ++c) {
    const JsonMember* list = find(top, kSavedCollections[c]);
    if (list == nullptr || list->value.front() != '[') continue;
    if (!split_json_array(list->value, records)) return std::nullopt;
    auto& rows = incoming.collections[c];
    rows.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (records[i].front() != '{') continue;
      IncomingRow row{{}, static_cast<std::int64_t>(i), {}};
      row.text.reserve(records[i].size());
      if (!append_canonical_object(records[i], fields, row.text)) return std::nullopt;
      const JsonMember* id = find(fields, "id");
      if (id == nullptr || id->value.front() != '"') continue;
      const std::string_view raw_id = id->value.substr(1, id->value.size() - 2);
      if (raw_id.find('\\') != std::string_view::npos) return std::nullopt;
      if (raw_id.empty()) continue;
      row.id.assign(raw_id);
      rows.push_back(std::move(row));
    }
  }
  return incoming;
}

Status store_settings(Db& db, const std::string& text) {
  auto stmt = db.prepare(
      "INSERT INTO kv (name, data) VALUES ('settings', ?1)\n"
      "         ON CONFLICT(name) DO UPDATE SET data=?1");
  if (!stmt) return fail(stmt.error());
  return stmt->bind(1, text).run();
}

// What one collection's save writes, decided by the scan of the stored rows.
struct CollectionWrites {
  std::unordered_map<std::string_view, std::size_t> first_by_id;  // id -> incoming row
  std::vector<bool> stored;                                       // per incoming row
  std::vector<std::int64_t> deletes;                              // rowids
  std::vector<std::pair<std::int64_t, std::size_t>> updates;      // rowid, incoming row
};
using SaveWrites = std::array<CollectionWrites, kSavedCollections.size()>;

std::optional<std::size_t> saved_collection_index(std::string_view name) {
  for (std::size_t c = 0; c < kSavedCollections.size(); ++c) {
    if (kSavedCollections[c] == name) return c;
  }
  return std::nullopt;
}

// Decides how to bring every saved collection to exactly `incoming` (plus the journaled rows it
// lacks that the UI is not known to hold), comparing each stored row's text in SQLite's
// buffer: one pass over the items table in storage order, since reading each collection
// through the key's index costs a lookup of the table row per record. Of a repeated incoming id the first is matched and the rest are
// inserted, so SQLite refuses the repeat with its own unique-constraint message.
Result<SaveWrites> plan_writes(Db& db, const Incoming& incoming, const CaptureJournal::Rows& journal) {
  SaveWrites writes;
  for (std::size_t c = 0; c < kSavedCollections.size(); ++c) {
    const auto& rows = incoming.collections[c];
    writes[c].first_by_id.reserve(rows.size());
    writes[c].stored.assign(rows.size(), false);
    for (std::size_t i = 0; i < rows.size(); ++i) writes[c].first_by_id.try_emplace(rows[i].id, i);
  }
  auto stmt = db.prepare("SELECT rowid, collection, id, seq, data FROM items");
  if (!stmt) return fail(stmt.error());
  std::optional<std::size_t> last_index;
  std::string last_name_text;
  for (;;) {
    auto row = stmt->step();
    if (!row) return fail(row.error());
    if (!*row) break;
    const std::string_view name = stmt->text(1).value_or("");
    if (name != last_name_text) {
      last_name_text.assign(name);
      last_index = saved_collection_index(name);
    }
    // The timeline and any collection no save carries are left as they are.
    if (!last_index) continue;
    const std::size_t c = *last_index;
    const std::int64_t rowid = stmt->integer(0);
    // TEXT affinity makes every id text except a blob, which no record id can equal.
    const bool text_id = sqlite3_column_type(stmt->raw(), 2) == SQLITE_TEXT;
    const std::string_view id = stmt->text(2).value_or("");
    CollectionWrites& plan = writes[c];
    const auto wanted = text_id ? plan.first_by_id.find(id) : plan.first_by_id.end();
    if (wanted != plan.first_by_id.end()) {
      const IncomingRow& sent = incoming.collections[c][wanted->second];
      plan.stored[wanted->second] = true;
      if (sent.seq != stmt->integer(3) || sent.text != stmt->text(4).value_or("")) {
        plan.updates.emplace_back(rowid, wanted->second);
      }
      continue;
    }
    // Inserted by the capture server and not known to have reached the UI: not the UI's to delete.
    if (text_id && !CaptureJournal::deletable(journal, {std::string(kSavedCollections[c]), std::string(id)},
                                              incoming.generation)) {
      continue;
    }
    plan.deletes.push_back(rowid);
  }
  return writes;
}

Status write_collection(Db& db, std::string_view collection, const std::vector<IncomingRow>& incoming,
                        const CollectionWrites& plan) {
  for (const std::int64_t rowid : plan.deletes) {
    auto del = db.prepare("DELETE FROM items WHERE rowid = ?1");
    if (!del) return fail(del.error());
    if (auto done = del->bind(1, rowid).run(); !done) return done;
  }
  for (const auto& [rowid, index] : plan.updates) {
    auto update = db.prepare("UPDATE items SET seq = ?2, data = ?3 WHERE rowid = ?1");
    if (!update) return fail(update.error());
    const IncomingRow& row = incoming[index];
    if (auto done = update->bind(1, rowid).bind(2, row.seq).bind(3, row.text).run(); !done) return done;
  }
  for (std::size_t i = 0; i < incoming.size(); ++i) {
    if (plan.stored[i]) continue;
    auto insert = db.prepare("INSERT INTO items (collection, id, seq, data) VALUES (?1,?2,?3,?4)");
    if (!insert) return fail(insert.error());
    const IncomingRow& row = incoming[i];
    if (auto done = insert->bind(1, collection).bind(2, row.id).bind(3, row.seq).bind(4, row.text).run(); !done)
      return done;
  }
  return {};
}

}  // namespace

Status save_dataset(Db& db, std::string_view data) {
  std::optional<Incoming> presorted = incoming_presorted(data);
  Result<Incoming> incoming = presorted ? Result<Incoming>(std::move(*presorted)) : incoming_parsed(data);
  if (!incoming) return fail(incoming.error());

  CaptureJournal::Rows journal;
  Status saved = in_immediate_transaction(db, [&]() -> Status {
    // Taken under the write lock, so no capture insert commits while the save decides.
    journal = CaptureJournal::instance().snapshot();
    if (auto done = store_settings(db, incoming->settings); !done) return done;
    auto writes = plan_writes(db, *incoming, journal);
    if (!writes) return fail(writes.error());
    for (std::size_t c = 0; c < kSavedCollections.size(); ++c) {
      if (auto done = write_collection(db, kSavedCollections[c], incoming->collections[c], (*writes)[c]); !done)
        return done;
    }
    return {};
  });
  if (!saved) return saved;

  // The UI's data set now holds the rows it carried, and those it lacked that this save
  // deleted are gone: a later save without either is a deletion.
  for (std::size_t c = 0; c < kSavedCollections.size(); ++c) {
    for (const auto& row : incoming->collections[c]) {
      CaptureJournal::Key key{std::string(kSavedCollections[c]), row.id};
      if (journal.count(key) != 0) CaptureJournal::instance().forget(key);
    }
  }
  for (const auto& [key, handed] : journal) {
    if (CaptureJournal::deletable(journal, key, incoming->generation)) CaptureJournal::instance().forget_deleted(key, *handed);
  }
  return {};
}

}  // namespace brevlin
