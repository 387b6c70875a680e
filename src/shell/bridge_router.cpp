#include "shell/bridge_router.h"

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "shell/dispatch/command_workers.h"
#include "shell/dispatch/database_thread.h"
#include "shell/page_origin.h"
#include "shell/page_script.h"
#include "store/flat_json.h"
#include "store/home.h"

namespace brevlin::shell {
namespace {

constexpr const char* kRefused = "bridge call refused: not from the application's page";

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

const std::string* text_field(const Json& message, const char* key) {
  auto it = message.find(key);
  return it != message.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// The call a message asks for. Arguments that are not a JSON object's text reach the
// dispatcher as such, which answers them with its missing-key text.
InvokeRequest invoke_request(const Json& parsed) {
  InvokeRequest request;
  request.name = field(parsed, "name", std::string());
  request.bytes_payload = field(parsed, "bytes", false);
  if (!request.bytes_payload) {
    const std::string* args_text = text_field(parsed, "args");
    Json args = parse_object_quickly(args_text != nullptr ? std::string_view(*args_text) : "{}");
    request.args = args.is_discarded() ? Json() : std::move(args);
  }
  return request;
}

// A command's or argument's name as the page script sends it in a header.
bool is_plain_name(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (const char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && c != '_' && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

// The call a text call asks for; malformed when its text is not UTF-8 (a JSON string must be).
std::optional<InvokeRequest> text_request(TextCall& call) {
  if (!is_valid_utf8(call.text)) return std::nullopt;
  InvokeRequest request;
  request.name = call.command;
  request.args = Json::object();
  request.args[call.argument] = std::move(call.text);
  return request;
}

std::function<void(InvokeReply)> as_invoke_reply(const BridgeReply& reply) {
  return [reply](InvokeReply outcome) { reply(outcome.ok, std::move(outcome.value)); };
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

bool BridgeRouter::is_own_origin(std::string_view uri) const { return is_within_origin(origin_, uri); }

bool BridgeRouter::runs_elsewhere(const CommandSpec& spec) const {
  return (spec.run_on == RunOn::Database && context_.database != nullptr) ||
         (spec.run_on == RunOn::Worker && context_.workers != nullptr);
}

Result<InvokeRequest> BridgeRouter::queued_request(const std::string& message, const std::string& name) const {
  const Json parsed = parse_object_quickly(message);
  if (!parsed.is_object() || text_field(parsed, "kind") == nullptr) return fail(kBridgeMalformed);
  const std::string* key = text_field(parsed, "key");
  if (key == nullptr || *key != key_) return fail(kRefused);
  // The whole text must say what its head said (a repeated field could say otherwise).
  const std::string* called = text_field(parsed, "name");
  if (*text_field(parsed, "kind") != "invoke" || called == nullptr || *called != name) return fail(kBridgeMalformed);
  return invoke_request(parsed);
}

void BridgeRouter::queue(const std::string& name, std::function<Result<InvokeRequest>()> request_of,
                         const BridgeReply& reply, const ReplyShaper& shape) {
  const bool queued = context_.database->submit([this, name, request_of = std::move(request_of), reply,
                                                 shape]() -> std::function<void()> {
    auto answer = std::make_shared<InvokeReply>();
    try {
      auto request = request_of();
      // Every call the thread runs ends the load read ahead; only the first can take it.
      auto kept = request && context_.db_path != nullptr ? ahead_.take(*context_.db_path, *request) : std::nullopt;
      if (kept) {
        *answer = std::move(*kept);
      } else {
        *answer = request ? run_command(*table_.find(name), context_, *request) : InvokeReply{false, Json(request.error())};
      }
      // A reply read ahead was shaped for the transport expected then; what is left of this
      // call's shaping (the page channel's memory file) is done now.
      if (shape) answer->value = shape(std::move(answer->value));
    } catch (const std::exception& e) {
      *answer = {false, Json("command " + name + " failed: " + e.what())};
    }
    return [reply, answer] { reply(answer->ok, std::move(answer->value)); };
  });
  if (!queued) reply(false, Json(kWorkersStopped));
}

void BridgeRouter::read_load_ahead(const ReplyShaper& shape) {
  if (context_.database == nullptr || context_.db_path == nullptr) return;
  context_.database->submit([this, shape]() -> std::function<void()> {
    ahead_.read(*context_.db_path, shape);
    return nullptr;
  });
}

std::optional<Json> BridgeRouter::refusal(const TextCall& call, std::string_view page_uri) const {
  if (!is_plain_name(call.command) || !is_plain_name(call.argument)) return Json(kBridgeMalformed);
  if (!is_own_origin(page_uri) || call.key != key_) return Json(kRefused);
  return std::nullopt;
}

void BridgeRouter::handle_text_part(TextPart where, TextCall part, std::string_view page_uri,
                                    const BridgeReply& reply, const ReplyShaper& shape) {
  if (auto refused = refusal(part, page_uri)) {
    reply(false, std::move(*refused));
    return;
  }
  auto whole = parts_.add(where, std::move(part));
  if (!whole) {
    reply(false, Json(whole.error()));
  } else if (!*whole) {
    reply(true, Json());
  } else {
    handle_text_call(std::move(**whole), page_uri, reply, shape);
  }
}

void BridgeRouter::handle_text_call(TextCall call, std::string_view page_uri, const BridgeReply& reply,
                                    const ReplyShaper& shape) {
  if (auto refused = refusal(call, page_uri)) {
    reply(false, std::move(*refused));
    return;
  }
  const CommandSpec* spec = table_.find(call.command);
  if (spec == nullptr) {
    reply(false, Json("unknown command " + call.command));
    return;
  }
  const auto request_of = [call = std::make_shared<TextCall>(std::move(call))]() -> Result<InvokeRequest> {
    auto request = text_request(*call);
    if (!request) return fail(kBridgeMalformed);
    return std::move(*request);
  };
  if (spec->run_on == RunOn::Database && context_.database != nullptr) {
    queue(spec->name, request_of, reply, shape);
  } else if (spec->run_on == RunOn::Worker && context_.workers != nullptr) {
    run_on_worker(*spec, context_, request_of, as_invoke_reply(reply));
  } else if (auto request = request_of(); !request) {
    reply(false, Json(request.error()));
  } else {
    dispatch_command(table_, context_, std::move(*request), as_invoke_reply(reply));
  }
}

void BridgeRouter::handle(std::string message, std::string_view page_uri, const BridgeReply& reply,
                          const ReplyShaper& shape) {
  if (is_own_origin(page_uri)) {
    // Only the small fields the page script writes first are read here: the rest of a large
    // message (a save's whole data set, a receipt's bytes) is read on the thread its command
    // runs on.
    const auto head = read_leading_members(message, {"key", "kind", "name"});
    const std::string* key = head ? text_field(*head, "key") : nullptr;
    const std::string* kind = head ? text_field(*head, "kind") : nullptr;
    const std::string* name = head ? text_field(*head, "name") : nullptr;
    const CommandSpec* spec = name != nullptr ? table_.find(*name) : nullptr;
    if (key != nullptr && *key == key_ && kind != nullptr && *kind == "invoke" && spec != nullptr &&
        runs_elsewhere(*spec)) {
      const auto request_of = [this, text = std::make_shared<std::string>(std::move(message)), called = *name] {
        return queued_request(*text, called);
      };
      if (spec->run_on == RunOn::Database) queue(*name, request_of, reply, shape);
      else run_on_worker(*spec, context_, request_of, as_invoke_reply(reply));
      return;
    }
  }
  const Json parsed = parse_object_quickly(message);
  if (!parsed.is_object() || text_field(parsed, "kind") == nullptr) {
    reply(false, Json(kBridgeMalformed));
    return;
  }
  if (!is_own_origin(page_uri) || !parsed.contains("key") || parsed["key"] != key_) {
    reply(false, Json(kRefused));
    return;
  }
  const std::string kind = parsed["kind"];
  const auto deliver = [reply](Result<Json> outcome) {
    if (outcome.ok()) reply(true, std::move(outcome.value()));
    else reply(false, Json(outcome.error()));
  };
  if (kind == "invoke") {
    InvokeRequest request = invoke_request(parsed);
    const std::string name = request.name;
    if (!dispatch_command(table_, context_, std::move(request), as_invoke_reply(reply))) {
      reply(false, Json("unknown command " + name));
    }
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
