#include "store/timeline_load.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "store/canonical_json.h"
#include "store/capture_journal.h"
#include "store/home.h"

namespace brevlin {
namespace {

// The capture server's collections, which the page takes new rows of from this reply.
constexpr std::array<std::string_view, 3> kCompanionCollections = {"clients", "entries", "projects"};

// What the page's signature reads of one record: whether it keeps it (an object) and its
// `endedAt` when that is a number.
struct BlockFacts {
  bool object = false;
  std::optional<double> ended;
};

std::optional<double> number_text(std::string_view text) {
  if (text.empty() || (text[0] != '-' && (text[0] < '0' || text[0] > '9'))) return std::nullopt;
  return std::strtod(std::string(text).c_str(), nullptr);
}

BlockFacts facts_of(std::string_view record) {
  BlockFacts facts;
  if (record.empty() || record[0] != '{') return facts;
  facts.object = true;
  std::vector<JsonMember> members;
  if (split_json_object(record, members)) {
    for (const auto& member : members) {
      if (member.key == "endedAt") facts.ended = number_text(member.value);
    }
    return facts;
  }
  // Rare forms (escapes the fast reader leaves alone) take the parser.
  const Json value = parse_json_or_discarded(record);
  const auto ended = value.is_object() ? value.find("endedAt") : value.end();
  if (value.is_object() && ended != value.end() && ended->is_number()) facts.ended = ended->get<double>();
  return facts;
}

// A number as the page's template text writes it, for the values records hold: whole numbers
// in plain digits, others in the shortest form that reads back the same.
std::string page_number_text(double value) {
  constexpr double kExactWhole = 9007199254740992.0;  // 2^53
  if (std::trunc(value) == value && std::fabs(value) < kExactWhole) {
    return std::to_string(static_cast<std::int64_t>(value));
  }
  return to_json_text(Json(value));
}

struct TimelineRows {
  struct Row {
    std::int64_t seq;
    std::int64_t rowid;
    std::size_t offset;
    std::size_t size;
    bool ended_before;  // an object whose numeric endedAt is earlier than the page's latest
  };
  std::vector<Row> rows;
  std::string text;
  std::size_t count = 0;  // records the page keeps
  double latest = 0;
};

Result<TimelineRows> read_timeline(Db& db, std::optional<double> since) {
  TimelineRows out;
  auto stmt = db.prepare("SELECT rowid, seq, data FROM items WHERE collection = 'timeline'");
  if (!stmt) return fail(stmt.error());
  std::string scratch;
  for (;;) {
    auto row = stmt->step();
    if (!row) return fail(row.error());
    if (!*row) break;
    const auto data = stmt->text(2);
    if (!data) return fail(kUnreadableItemsRow);
    const auto record = canonical_view(*data, scratch);
    if (!record) {
      if (!is_valid_utf8(std::string(*data))) return fail(kUnreadableItemsRow);
      continue;
    }
    const BlockFacts facts = facts_of(*record);
    if (facts.object) {
      ++out.count;
      if (facts.ended) out.latest = std::max(out.latest, *facts.ended);
    }
    const bool ended_before = facts.object && facts.ended && since && *facts.ended < *since;
    out.rows.push_back({stmt->integer(1), stmt->integer(0), out.text.size(), record->size(), ended_before});
    out.text.append(*record);
  }
  // load_db's order: by seq, rows of equal seq in storage order.
  std::sort(out.rows.begin(), out.rows.end(), [](const TimelineRows::Row& a, const TimelineRows::Row& b) {
    return a.seq != b.seq ? a.seq < b.seq : a.rowid < b.rowid;
  });
  return out;
}

// The latest end of the page's signature ("count:latest"), when it has one.
std::optional<double> latest_of(std::string_view signature) {
  const auto colon = signature.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string latest(signature.substr(colon + 1));
  char* end = nullptr;
  const double value = std::strtod(latest.c_str(), &end);
  if (latest.empty() || end != latest.c_str() + latest.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string signature_of(const TimelineRows& timeline) {
  return std::to_string(timeline.count) + ":" + (timeline.count == 0 ? "0" : page_number_text(timeline.latest));
}

// The journaled rows of the companion's collections that are committed, as array texts by
// collection; `delivered` receives their keys.
Result<std::map<std::string, std::string>> read_companion_rows(Db& db, std::vector<CaptureJournal::Key>& delivered) {
  std::map<std::string, std::string> arrays;
  std::string scratch;
  for (const auto& [key, handed] : CaptureJournal::instance().snapshot()) {
    if (std::find(kCompanionCollections.begin(), kCompanionCollections.end(), key.first) == kCompanionCollections.end()) {
      continue;
    }
    auto stmt = db.prepare("SELECT data FROM items WHERE collection = ?1 AND id = ?2");
    if (!stmt) return fail(stmt.error());
    stmt->bind(1, key.first).bind(2, key.second);
    auto row = stmt->step();
    if (!row) return fail(row.error());
    // Noted before its insert commits: not there yet, so it stays journaled for a later load.
    if (!*row) continue;
    const auto data = stmt->text(0);
    if (!data) return fail(kUnreadableItemsRow);
    const auto record = canonical_view(*data, scratch);
    if (!record) continue;
    std::string& array = arrays[key.first];
    array += array.empty() ? '[' : ',';
    array.append(*record);
    delivered.push_back(key);
  }
  for (auto& [name, array] : arrays) array += ']';
  return arrays;
}

}  // namespace

Result<std::string> load_timeline_since(Db& db, std::string_view known) {
  // The journal is read first: a row committed after this is not in it and not delivered.
  std::vector<CaptureJournal::Key> delivered;
  auto members = read_companion_rows(db, delivered);
  if (!members) return fail(members.error());
  const auto since = latest_of(known);
  auto timeline = read_timeline(db, since);
  if (!timeline) return fail(timeline.error());
  const std::string stored = signature_of(*timeline);
  if (stored != known) {
    std::string array = "[";
    for (const auto& row : timeline->rows) {
      if (row.ended_before) continue;
      if (array.size() > 1) array += ',';
      array.append(timeline->text, row.offset, row.size);
    }
    (*members)["timeline"] = array + "]";
    (*members)["timelineSignature"] = to_json_text(Json(stored));
    if (since) (*members)["timelineSince"] = to_json_text(Json(*since));
  }
  if (!delivered.empty()) {
    (*members)[kLoadGenerationMember] = std::to_string(CaptureJournal::instance().hand_out(delivered));
  }
  std::string reply = "{";
  for (const auto& [name, value] : *members) {
    if (reply.size() > 1) reply += ',';
    reply += to_json_text(Json(name));
    reply += ':';
    reply += value;
  }
  reply += '}';
  return reply;
}

}  // namespace brevlin
