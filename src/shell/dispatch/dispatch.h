#pragma once
// The single handler the shell calls for every command from the page.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/dispatch/command.h"

namespace brevlin {

// What the page receives: a value, or an error value (the JSON string of the error text).
struct InvokeReply {
  bool ok;
  Json value;
};

// One call from the page. `bytes_payload` marks a call whose payload was raw bytes instead
// of a JSON object.
struct InvokeRequest {
  std::string name;
  Json args = Json::object();
  bool bytes_payload = false;
};

class CommandTable {
 public:
  // Throws std::logic_error on a duplicate name: the table is built once at start-up.
  explicit CommandTable(std::vector<CommandSpec> specs);
  const CommandSpec* find(const std::string& name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, CommandSpec, std::less<>> specs_;
};

// Every command of the program.
const CommandTable& command_table();

Json command_error_to_invoke_error(const std::string& text);

// Returns false, without replying, when the name is not a command (the shell answers that).
// Otherwise replies exactly once, even when the body throws:
// - rows with RunOn::MainThread (and every row when `context.workers` is null) run the body
//   on the calling thread and reply before dispatch_command returns;
// - rows with RunOn::Worker, once their arguments are checked (argument errors are still
//   replied at once), run on a thread of `context.workers`, taking the DbPath lock there as
//   the row's LockMode says, and reply later on the workers' reply thread (the shell's main
//   thread). `reply` is copied and kept until then, so it must own what it refers to; a
//   worker body gets CommandCall::stop, requested when the program quits.
// - rows with RunOn::Database queue on `context.database` in the order of the calls, and
//   reply later on its reply thread the same way.
// To make a command reply from a worker thread, give its row RunOn::Worker; its body stays a
// plain function over JSON and must not touch GTK.
bool dispatch_command(const CommandTable& table, CommandContext& context, InvokeRequest request,
                      const std::function<void(InvokeReply)>& reply);

// Checks the call's parameters and runs the body on the calling thread, whatever the row's
// RunOn says; for callers that are already on the thread a row asks for (the bridge hands a
// database command's whole message to the database thread). Never throws from the body.
InvokeReply run_command(const CommandSpec& spec, CommandContext& context, const InvokeRequest& request);

// Runs a call of a RunOn::Worker row on `context.workers` (which must be set), reading its
// request there with `request_of`, so that nothing that grows with the call's arguments (the
// reading of a large message, the checks of its texts) is done on the calling thread: the
// request's error (`request_of` failing) and the parameters' errors are replied from the
// worker as the body's are, later, on the workers' reply thread. `reply` is copied and kept
// until then, like dispatch_command's.
void run_on_worker(const CommandSpec& spec, CommandContext& context, std::function<Result<InvokeRequest>()> request_of,
                   const std::function<void(InvokeReply)>& reply);

}  // namespace brevlin
