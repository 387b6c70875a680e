#include "capture/timeline_settings.h"

#include <algorithm>

namespace brevlin::capture {
namespace {

Json settings_object(Db& db) {
  auto stmt = db.prepare("SELECT data FROM kv WHERE name='settings'");
  if (!stmt) return Json::object();
  auto row = stmt->step();
  if (!row || !*row) return Json::object();
  const auto text = stmt->text(0);
  if (!text) return Json::object();
  Json settings = parse_json_or_discarded(*text);
  return settings.is_object() ? settings : Json::object();
}

std::int64_t interval(const Json& settings) {
  const auto found = settings.find("timelineIntervalSec");
  if (found == settings.end() || !found->is_number_integer()) return kDefaultTimelinePauseSec;
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    return value > static_cast<std::uint64_t>(INT64_MAX) ? kDefaultTimelinePauseSec : static_cast<std::int64_t>(value);
  }
  return found->get<std::int64_t>();
}

}  // namespace

TimelineSettings read_timeline_settings(Db& db) {
  const Json settings = settings_object(db);
  const auto enabled = settings.find("timelineEnabled");
  TimelineSettings result;
  result.enabled = enabled != settings.end() && enabled->is_boolean() && enabled->get<bool>();
  result.pause_sec = std::clamp<std::int64_t>(interval(settings), 5, 300);
  return result;
}

}  // namespace brevlin::capture
