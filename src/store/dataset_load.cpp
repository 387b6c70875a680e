#include "store/dataset_load.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "store/canonical_json.h"
#include "store/capture_journal.h"
#include "store/home.h"
#include "store/meta.h"

namespace brevlin {
namespace {

std::optional<std::string> settings_text(Db& db) {
  auto stmt = db.prepare("SELECT data FROM kv WHERE name='settings'");
  if (!stmt) return std::nullopt;
  auto row = stmt->step();
  if (!row || !*row) return std::nullopt;
  const auto text = stmt->text(0);
  if (!text) return std::nullopt;
  std::string scratch;
  const auto canonical = canonical_view(*text, scratch);
  if (!canonical) return std::nullopt;
  return std::string(*canonical);
}

// The database's size bounds the reply's (records are stored as the text the reply holds),
// so one allocation replaces dozens of regrowths of a large reply.
std::size_t file_size_hint(Db& db) {
  constexpr std::int64_t kCap = std::int64_t{1} << 30;
  auto pragma = [&](const char* sql) { return first_integer(db, sql).value_or(0); };
  const std::int64_t bytes = pragma("PRAGMA page_count") * pragma("PRAGMA page_size");
  return static_cast<std::size_t>(bytes > 0 && bytes < kCap ? bytes : 0);
}

// Writes the reply object's members in byte-wise key order. Records arrive grouped and sorted
// by collection name (sort_for_load); the other members ("settings", kLoadGenerationMember)
// are slotted in among them.
class ReplyWriter {
 public:
  explicit ReplyWriter(std::map<std::string, std::string> members) : members_(std::move(members)) { out_ = "{"; }

  void reserve(std::size_t bytes) { out_.reserve(bytes); }

  void add(std::string_view collection, std::string_view record) {
    if (!open_ || collection != current_) {
      if (open_) out_ += ']';
      emit_members_before(collection);
      // A collection of a member's name takes the member's place, as a later key would in an
      // object.
      members_.erase(std::string(collection));
      member_name(collection);
      out_ += '[';
      current_.assign(collection);
      open_ = true;
    } else {
      out_ += ',';
    }
    out_.append(record);
  }

  std::string finish() && {
    if (open_) out_ += ']';
    for (const auto& [name, text] : members_) emit_member(name, text);
    out_ += '}';
    return std::move(out_);
  }

 private:
  void member_name(std::string_view name) {
    if (!first_member_) out_ += ',';
    first_member_ = false;
    out_ += to_json_text(Json(std::string(name)));
    out_ += ':';
  }
  void emit_member(std::string_view name, std::string_view text) {
    member_name(name);
    out_ += text;
  }
  void emit_members_before(std::string_view collection) {
    while (!members_.empty() && std::string_view(members_.begin()->first) < collection) {
      emit_member(members_.begin()->first, members_.begin()->second);
      members_.erase(members_.begin());
    }
  }

  std::map<std::string, std::string> members_;  // by name, byte-wise
  std::string out_;
  std::string current_;
  bool open_ = false;
  bool first_member_ = true;
};


// Every record's canonical text, gathered in one buffer, to be put in load order.
struct Gathered {
  struct Row {
    std::size_t collection;  // index into names
    std::int64_t seq;
    std::size_t offset;
    std::size_t size;
  };
  std::vector<std::string> names;
  std::vector<Row> rows;
  std::string text;
};

// Reads the items table in storage order: letting SQLite sort the rows (ORDER BY collection,
// seq) makes it copy every record through its sorter, several times slower than this scan
// plus an in-memory sort of small row descriptors. `delivered` receives the journaled keys
// among the rows read.
Result<Gathered> gather_records(Db& db, std::vector<CaptureJournal::Key>& delivered) {
  Gathered out;
  out.text.reserve(file_size_hint(db));
  auto stmt = db.prepare("SELECT collection, id, seq, data FROM items");
  if (!stmt) return fail(stmt.error());
  std::string scratch;
  std::size_t last = 0;
  CaptureJournal::Rows journal;
  for (bool first = true;; first = false) {
    auto row = stmt->step();
    // The first step fixes what this scan sees. The capture server notes a row before it
    // commits, so every row visible from here on is in a journal taken now; one taken
    // earlier could miss a row committed in between, which would then never be forgotten.
    if (first) journal = CaptureJournal::instance().snapshot();
    if (!row) return fail(row.error());
    if (!*row) break;
    // A row that cannot be read as text fails the load: left out, it would be deleted by the
    // UI's next save. A row that is text but not JSON is left out.
    const auto collection = stmt->text(0);
    const auto data = stmt->text(3);
    if (!collection || !data) return fail(kUnreadableItemsRow);
    if (out.names.empty() || out.names[last] != *collection) {
      last = 0;
      while (last < out.names.size() && out.names[last] != *collection) ++last;
      if (last == out.names.size()) {
        if (!is_valid_utf8(std::string(*collection))) return fail(kUnreadableItemsRow);
        out.names.emplace_back(*collection);
      }
    }
    const auto record = canonical_view(*data, scratch);
    if (!record) {
      // Canonical text is UTF-8 by its form, so only the rare slow road pays for this check.
      if (!is_valid_utf8(std::string(*data))) return fail(kUnreadableItemsRow);
      continue;
    }
    out.rows.push_back({last, stmt->integer(2), out.text.size(), record->size()});
    out.text.append(*record);
    if (!journal.empty()) {
      CaptureJournal::Key key{std::string(*collection), std::string(stmt->text(1).value_or(""))};
      if (journal.count(key) != 0) delivered.push_back(std::move(key));
    }
  }
  return out;
}

// Byte-wise by collection name, then by seq; rows with equal seq keep storage order.
void sort_for_load(Gathered& gathered) {
  std::vector<std::size_t> rank(gathered.names.size());
  std::vector<std::size_t> by_name(gathered.names.size());
  for (std::size_t i = 0; i < by_name.size(); ++i) by_name[i] = i;
  std::sort(by_name.begin(), by_name.end(),
            [&](std::size_t a, std::size_t b) { return gathered.names[a] < gathered.names[b]; });
  for (std::size_t r = 0; r < by_name.size(); ++r) rank[by_name[r]] = r;
  std::stable_sort(gathered.rows.begin(), gathered.rows.end(), [&](const Gathered::Row& a, const Gathered::Row& b) {
    if (a.collection != b.collection) return rank[a.collection] < rank[b.collection];
    return a.seq < b.seq;
  });
}

}  // namespace

Result<std::string> load_dataset(Db& db) {
  move_stored_stray_passwords(db);
  std::map<std::string, std::string> members;
  if (auto settings = settings_text(db)) members.emplace("settings", std::move(*settings));

  std::vector<CaptureJournal::Key> delivered;
  auto gathered = gather_records(db, delivered);
  if (!gathered) return fail(gathered.error());
  sort_for_load(*gathered);
  if (!delivered.empty()) {
    members.emplace(kLoadGenerationMember, std::to_string(CaptureJournal::instance().hand_out(delivered)));
  }

  ReplyWriter reply(std::move(members));
  reply.reserve(gathered->text.size() + 1024);
  const std::string_view text = gathered->text;
  for (const auto& row : gathered->rows) reply.add(gathered->names[row.collection], text.substr(row.offset, row.size));
  return std::move(reply).finish();
}

}  // namespace brevlin
