// The companion's routes that change something: log an entry, ask to start or stop.
#include <algorithm>
#include <cstdint>

#include "capture/captured_project.h"
#include "capture/cli_auth.h"
#include "capture/pending_command.h"
#include "capture/routes.h"
#include "capture/unique_insert.h"
#include "store/meta.h"

namespace brevlin::capture {
namespace {

std::string text_or(const Json& body, const char* key, const char* fallback) {
  const auto found = body.find(key);
  return found != body.end() && found->is_string() ? found->get<std::string>() : std::string(fallback);
}

double clamped_hours(const Json& body) {
  const auto found = body.find("hours");
  const double hours = found != body.end() && found->is_number() ? found->get<double>() : 1.0;
  return std::clamp(hours, 0.1, 24.0);
}

void server_error(const CaptureRequest& request, const std::string& message) {
  reply(request, kStatusServerError, to_json_text(Json{{"error", message}}));
}

void ask_for(const CaptureRequest& request, const Json& command) {
  write_pending_command(command).ok();  // the UI simply finds nothing pending
  reply(request, kStatusOk, R"({"ok":true})");
}

}  // namespace

void route_cli_log(const CaptureRequest& request) {
  auto call = authorize_cli_call(request);
  if (!call) return;
  const std::string name = text_or(call->body, "projectName", "Captured");
  const std::string note = text_or(call->body, "note", "");
  const double hours = clamped_hours(call->body);

  auto project = find_or_create_project(call->db, name);
  if (!project) return server_error(request, project.error());

  const std::uint64_t now = now_secs();
  const auto ended = static_cast<std::int64_t>(now) * 1000;
  const auto started = ended - static_cast<std::int64_t>(hours * 3600000.0);
  const std::string base_id = "cli" + std::to_string(now) + "_" + std::to_string(now % 100000);
  auto entry = insert_unique_row(call->db, "entries", 9999, base_id, [&](const std::string& id) {
    return Json{{"billable", true},
                {"endedAt", ended},
                {"id", id},
                {"invoicedId", nullptr},
                {"note", note},
                {"projectId", *project},
                {"startedAt", started},
                {"tags", Json::array({"cli"})},
                {"taskId", nullptr}};
  });
  if (!entry) return server_error(request, entry.error());
  reply(request, kStatusOk, R"({"ok":true})");
}

void route_cli_start(const CaptureRequest& request) {
  auto call = authorize_cli_call(request);
  if (!call) return;
  ask_for(request, Json{{"cmd", "start"}, {"projectName", text_or(call->body, "projectName", "Captured")}});
}

void route_cli_stop(const CaptureRequest& request) {
  if (!authorize_cli_call(request)) return;
  ask_for(request, Json{{"cmd", "stop"}});
}

}  // namespace brevlin::capture
