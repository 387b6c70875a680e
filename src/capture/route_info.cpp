// The read-only routes: the token, a short status and the project list.
#include <cmath>
#include <vector>

#include "capture/entry_stats.h"
#include "capture/pending_command.h"
#include "capture/routes.h"
#include "capture/text.h"
#include "store/meta.h"

namespace brevlin::capture {
namespace {

std::vector<Json> collection_rows(Db& db, const char* sql, bool without_cost_rate) {
  std::vector<Json> rows;
  auto stmt = db.prepare(sql);
  if (!stmt) return rows;
  const auto keep = [&](Json&& value) { rows.push_back(std::move(value)); };
  if (without_cost_rate) {
    project_rows_without_cost_rate(*stmt, keep);
  } else {
    rows_as_json(*stmt, keep);
  }
  return rows;
}

}  // namespace

void route_ping(const CaptureRequest& request) {
  auto db = open_db(request.db_path);
  if (!db) return;
  // The companion reads this reply with the token first, so it is not the sorted writer's.
  reply(request, kStatusOk, R"({"token":)" + to_json_text(capture_token(*db)) + R"(,"app":"brevlin"})");
}

void route_status(const CaptureRequest& request) {
  auto db = open_db(request.db_path);
  if (!db) return;
  const auto projects = collection_rows(*db, "SELECT data FROM items WHERE collection='projects'", false);
  const auto entries = collection_rows(*db, "SELECT data FROM items WHERE collection='entries'", false);
  const double hours = std::round(sum_entry_hours(entries) * 100) / 100;
  const auto pending = read_pending_command();
  const Json status = {
      {"entries", entries.size()},
      {"pending", pending ? Json(std::string(trim_space(*pending))) : Json(nullptr)},
      {"projects", projects.size()},
      {"token", capture_token(*db)},
      {"totalHours", std::isfinite(hours) ? Json(hours) : Json(nullptr)},
      {"unbilled", count_unbilled_entries(entries)},
  };
  reply(request, kStatusOk, to_json_text(status));
}

void route_projects(const CaptureRequest& request) {
  auto db = open_db(request.db_path);
  if (!db) return;
  const auto projects = collection_rows(*db, "SELECT data FROM items WHERE collection='projects'", true);
  reply(request, kStatusOk, to_json_text(Json{{"projects", projects}}));
}

}  // namespace brevlin::capture
