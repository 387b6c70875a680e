#include "routes.h"

#include "shell/dispatch/reply_deflate.h"
#include "shell/page_script.h"
#include "static_files.h"

namespace brevlin::harness {
namespace {

HttpResponse json_response(int status, const Json& value) { return {status, "application/json", to_json_text(value), {}}; }

// As the shell's invoke path answers, so the test bridge handles a reply as the real one does:
// a whole data set arrives as its text, not as a JSON string to unescape first, and deflated.
HttpResponse invoke_response(bool ok, Json value) {
  HttpResponse response{ok ? 200 : 500, "application/json", {}, {{shell::kBridgeOutcomeHeader, ok ? "ok" : "error"}}};
  value = deflate_large_text(std::move(value));
  if (value.is_binary()) {
    response.content_type = "text/plain; charset=utf-8";
    response.body.assign(value.get_binary().begin(), value.get_binary().end());
    response.headers.emplace_back(shell::kBridgeFormHeader, "text");
    response.headers.emplace_back(shell::kBridgeEncodingHeader, kDeflatedReplyEncoding);
  } else if (value.is_string()) {
    response.content_type = "text/plain; charset=utf-8";
    response.body = std::move(value.get_ref<std::string&>());
    response.headers.emplace_back(shell::kBridgeFormHeader, "text");
  } else {
    response.body = to_json_text(value);
    response.headers.emplace_back(shell::kBridgeFormHeader, "json");
  }
  return response;
}

// The test bridge asks again as soon as it has an answer: waiting keeps it from asking ten
// times a second, which the shell, pushing its events into the page, never costs the page.
constexpr std::chrono::milliseconds kEventWait(1000);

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
  {
    std::lock_guard lock(mutex_);
    events_.push_back({{"event", std::move(event)}, {"payload", std::move(payload)}});
  }
  pushed_.notify_all();
}

Json EventQueue::take_all(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  pushed_.wait_for(lock, wait, [this] { return !events_.empty(); });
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
      return invoke_response(reply->ok, std::move(reply->value));
    }
    if (request.method == "POST" && starts_with(request.path, "/emit/", rest)) {
      auto payload = body_json(request.body, Json());
      if (!payload) return json_response(400, Json(payload.error()));
      events.push(rest, std::move(*payload));
      return json_response(200, Json());
    }
    if (request.method == "GET" && request.path == "/events") return json_response(200, events.take_all(kEventWait));
    if (request.method == "GET" && static_dir) {
      if (auto file = read_static_file(*static_dir, request.path)) return {200, file->content_type, file->body, {}};
    }
    if (request.method != "GET" && request.method != "POST") return json_response(405, Json("method not allowed"));
    return json_response(404, Json("not found: " + request.path));
  };
}

}  // namespace brevlin::harness
