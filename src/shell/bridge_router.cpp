#include "shell/bridge_router.h"

#include <type_traits>
#include <utility>

namespace brevlin::shell {
namespace {

// Fields of a page message, read without trusting their types: a page script that sends a
// number where text belongs gets the fallback, never an exception in the main loop.
template <class T>
T field(const Json& message, const char* key, T fallback) {
  auto it = message.find(key);
  if (it == message.end()) return fallback;
  if constexpr (std::is_same_v<T, bool>) {
    return it->is_boolean() ? it->template get<bool>() : fallback;
  } else {
    return it->is_string() ? it->template get<std::string>() : fallback;
  }
}

}  // namespace

std::string bridge_reply_text(bool ok, const Json& value) {
  Json reply = Json::object();
  reply["ok"] = ok;
  reply["value"] = value;
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

BridgeRouter::BridgeRouter(std::string key, std::string origin, std::set<std::string> facilities,
                           const CommandTable& table, CommandContext& context, ShellFacilities& shell)
    : key_(std::move(key)),
      origin_(std::move(origin)),
      facilities_(std::move(facilities)),
      table_(table),
      context_(context),
      shell_(shell) {}

bool BridgeRouter::is_own_origin(std::string_view uri) const {
  if (uri.substr(0, origin_.size()) != origin_) return false;
  // "brevlin://app" must not admit "brevlin://app.evil" or "brevlin://apple".
  return uri.size() == origin_.size() || uri[origin_.size()] == '/';
}

void BridgeRouter::handle(std::string_view message, std::string_view page_uri, const BridgeReply& reply) {
  const Json parsed = parse_json_or_discarded(message);
  if (!parsed.is_object() || !parsed.contains("kind") || !parsed["kind"].is_string()) {
    reply(false, Json("malformed bridge message"));
    return;
  }
  if (!is_own_origin(page_uri) || !parsed.contains("key") || parsed["key"] != key_) {
    reply(false, Json("bridge call refused: not from the application's page"));
    return;
  }
  const std::string kind = parsed["kind"];
  const auto deliver = [reply](Result<Json> outcome) {
    if (outcome.ok()) reply(true, std::move(outcome.value()));
    else reply(false, Json(outcome.error()));
  };
  if (kind == "invoke") {
    InvokeRequest request;
    request.name = field(parsed, "name", std::string());
    request.bytes_payload = field(parsed, "bytes", false);
    if (!request.bytes_payload) {
      const Json args = parse_json_or_discarded(field(parsed, "args", std::string("{}")));
      // Anything that is not a JSON object reaches the dispatcher as such, which answers it
      // with its missing-key text.
      request.args = args.is_discarded() ? Json() : args;
    }
    const bool handled = dispatch_command(table_, context_, request, [&reply](InvokeReply outcome) {
      reply(outcome.ok, std::move(outcome.value));
    });
    if (!handled) reply(false, Json("unknown command " + request.name));
    return;
  }
  if (facilities_.count(kind) == 0) {
    reply(false, Json("unknown bridge call " + kind));
    return;
  }
  if (kind == "updater.check") {
    shell_.check_update(deliver);
  } else if (kind == "updater.download_and_install") {
    shell_.download_and_install(field(parsed, "version", std::string()), deliver);
  } else if (kind == "process.relaunch") {
    reply(true, Json());
    shell_.relaunch();
  } else if (kind == "process.exit") {
    const Json code = parsed.value("code", Json(0));
    reply(true, Json());
    shell_.exit(code.is_number_integer() ? code.get<int>() : 0);
  } else {
    reply(false, Json("unknown bridge call " + kind));
  }
}

}  // namespace brevlin::shell
