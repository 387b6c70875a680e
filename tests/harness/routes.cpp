#include "routes.h"

#include "static_files.h"

namespace brevlin::harness {
namespace {

HttpResponse json_response(int status, const Json& value) { return {status, "application/json", to_json_text(value)}; }

// An empty body stands for `empty`; anything else must be JSON.
Result<Json> body_json(const std::string& body, Json empty) {
  if (body.empty()) return empty;
  return parse_json(body);
}

bool starts_with(const std::string& text, const char* prefix, std::string& rest) {
  const std::string p(prefix);
  if (text.compare(0, p.size(), p) != 0) return false;
  rest = text.substr(p.size());
  return true;
}

}  // namespace

void EventQueue::push(std::string event, Json payload) {
  std::lock_guard lock(mutex_);
  events_.push_back({{"event", std::move(event)}, {"payload", std::move(payload)}});
}

Json EventQueue::take_all() {
  std::lock_guard lock(mutex_);
  Json all = std::move(events_);
  events_ = Json::array();
  return all;
}

HttpHandler make_routes(CommandRunner& runner, EventQueue& events, std::optional<std::string> static_dir) {
  return [&runner, &events, static_dir](const HttpRequest& request) -> HttpResponse {
    std::string rest;
    if (request.method == "POST" && starts_with(request.path, "/invoke/", rest)) {
      auto args = body_json(request.body, Json::object());
      if (!args) return json_response(400, Json(args.error()));
      auto reply = runner.call({rest, std::move(*args), false});
      if (!reply) return json_response(404, Json("unknown command " + rest));
      return json_response(reply->ok ? 200 : 500, reply->value);
    }
    if (request.method == "POST" && starts_with(request.path, "/emit/", rest)) {
      auto payload = body_json(request.body, Json());
      if (!payload) return json_response(400, Json(payload.error()));
      events.push(rest, std::move(*payload));
      return json_response(200, Json());
    }
    if (request.method == "GET" && request.path == "/events") return json_response(200, events.take_all());
    if (request.method == "GET" && static_dir) {
      if (auto file = read_static_file(*static_dir, request.path)) return {200, file->content_type, file->body};
    }
    if (request.method != "GET" && request.method != "POST") return json_response(405, Json("method not allowed"));
    return json_response(404, Json("not found: " + request.path));
  };
}

}  // namespace brevlin::harness
