#include "shell/dispatch/dispatch.h"

#include <memory>
#include <optional>
#include <stdexcept>

#include "shell/dispatch/command_workers.h"
#include "shell/dispatch/database_thread.h"

namespace brevlin {
namespace {

std::string describe_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer `" + to_json_text(value) + "`";
    case Json::value_t::number_float: return "floating point `" + to_json_text(value) + "`";
    case Json::value_t::string: return "string " + to_json_text(value);  // never throws on bad UTF-8
    case Json::value_t::array: return "sequence";
    default: return "map";
  }
}

std::string invalid_args(const std::string& key, const std::string& command, const std::string& inner) {
  return "invalid args `" + key + "` for command `" + command + "`: " + inner;
}

std::string state_not_managed(const char* field, const std::string& command) {
  return std::string("state not managed for field `") + field + "` on command `" + command +
         "`. You must call `.manage()` before using this command";
}

std::optional<std::string> check_arg(const InvokeRequest& request, const ArgSpec& arg) {
  if (request.bytes_payload) {
    return invalid_args(arg.key, request.name,
                        "command " + request.name + " expected a value for key " + arg.key +
                            " but the IPC call used a bytes payload");
  }
  if (!request.args.is_object() || !request.args.contains(arg.key)) {
    return invalid_args(arg.key, request.name, "command " + request.name + " missing required key " + arg.key);
  }
  const Json& value = request.args.at(arg.key);
  const bool fits = arg.type == ArgType::String ? value.is_string() : value.is_boolean();
  if (fits) return std::nullopt;
  const char* expected = arg.type == ArgType::String ? "a string" : "a boolean";
  return invalid_args(arg.key, request.name, "invalid type: " + describe_value(value) + ", expected " + expected);
}

// Parameters are extracted in the command's own order; the first that fails ends the call.
std::optional<std::string> check_params(const CommandSpec& spec, CommandContext& context,
                                        const InvokeRequest& request) {
  if (spec.needs_db_path && context.db_path == nullptr) return state_not_managed("path", spec.name);
  for (const auto& arg : spec.args) {
    if (auto error = check_arg(request, arg)) return error;
  }
  if (spec.needs_tray && context.tray == nullptr) return state_not_managed("state", spec.name);
  return std::nullopt;
}

Result<Json> run_body(const CommandSpec& spec, CommandContext& context, const Json& args, std::stop_token stop) {
  static const Json kNoArgs = Json::object();
  const Json& checked = args.is_object() ? args : kNoArgs;
  switch (spec.lock) {
    case LockMode::WholeRun: {
      auto guard = context.db_path->lock();
      if (!guard) return fail(guard.error());
      CommandCall call{context, checked, &guard->path(), stop};
      return spec.body(call);
    }
    case LockMode::CopyPath: {
      auto path = context.db_path->copy();
      if (!path) return fail(path.error());
      CommandCall call{context, checked, &*path, stop};
      return spec.body(call);
    }
    case LockMode::None:
    case LockMode::InBody: break;
  }
  CommandCall call{context, checked, nullptr, stop};
  return spec.body(call);
}

// Runs the body on the current thread; a thrown exception becomes the command's error (the
// lock guard has already marked the mutex poisoned if the body held it).
Result<Json> run_guarded(const CommandSpec& spec, CommandContext& context, const Json& args, std::stop_token stop) {
  try {
    return run_body(spec, context, args, std::move(stop));
  } catch (const std::exception& e) {
    return fail("command " + spec.name + " failed: " + e.what());
  } catch (...) {
    return fail("command " + spec.name + " failed");
  }
}

InvokeReply to_reply(Result<Json> outcome) {
  if (outcome.ok()) return {true, std::move(outcome.value())};
  return {false, command_error_to_invoke_error(outcome.error())};
}

}  // namespace

CommandTable::CommandTable(std::vector<CommandSpec> specs) {
  for (auto& spec : specs) {
    const std::string name = spec.name;
    if (!specs_.emplace(name, std::move(spec)).second) throw std::logic_error("duplicate command " + name);
  }
}

const CommandSpec* CommandTable::find(const std::string& name) const {
  auto it = specs_.find(name);
  return it == specs_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  for (const auto& [name, spec] : specs_) out.push_back(name);
  return out;
}

Json command_error_to_invoke_error(const std::string& text) { return Json(text); }

InvokeReply run_command(const CommandSpec& spec, CommandContext& context, const InvokeRequest& request) {
  if (auto error = check_params(spec, context, request)) return {false, command_error_to_invoke_error(*error)};
  return to_reply(run_guarded(spec, context, request.args, {}));
}

void run_on_worker(const CommandSpec& spec, CommandContext& context, std::function<Result<InvokeRequest>()> request_of,
                   const std::function<void(InvokeReply)>& reply) {
  // The table and the context outlive the workers (their owner joins them first).
  context.workers->submit(
      [&spec, &context, request_of = std::move(request_of)](std::stop_token stop) -> Result<Json> {
        auto request = request_of();
        if (!request) return fail(request.error());
        if (auto error = check_params(spec, context, *request)) return fail(*error);
        return run_guarded(spec, context, request->args, std::move(stop));
      },
      [reply](Result<Json> outcome) { reply(to_reply(std::move(outcome))); });
}

bool dispatch_command(const CommandTable& table, CommandContext& context, InvokeRequest request,
                      const std::function<void(InvokeReply)>& reply) {
  const CommandSpec* spec = table.find(request.name);
  if (spec == nullptr) return false;
  if (spec->run_on == RunOn::Database && context.database != nullptr) {
    const bool queued = context.database->submit([spec, &context, request = std::move(request),
                                                  reply]() -> std::function<void()> {
      auto outcome = std::make_shared<InvokeReply>(run_command(*spec, context, request));
      return [reply, outcome] { reply(std::move(*outcome)); };
    });
    if (!queued) reply({false, command_error_to_invoke_error(kWorkersStopped)});
    return true;
  }
  if (auto error = check_params(*spec, context, request)) {
    reply({false, command_error_to_invoke_error(*error)});
    return true;
  }
  if (spec->run_on == RunOn::Worker && context.workers != nullptr) {
    // Moved along, never copied here: the arguments may be a receipt's megabytes.
    run_on_worker(*spec, context, [request = std::make_shared<InvokeRequest>(std::move(request))]() -> Result<InvokeRequest> {
      return std::move(*request);
    }, reply);
    return true;
  }
  reply(to_reply(run_guarded(*spec, context, request.args, {})));
  return true;
}

}  // namespace brevlin
