#pragma once
// The native end of the page bridge: checks who is calling, then hands a command to the
// dispatcher or a shell facility (updater, process) and replies exactly once.
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "shell/dispatch/dispatch.h"
#include "shell/load_ahead.h"
#include "shell/reply_shaper.h"
#include "shell/text_call.h"
#include "shell/text_call_parts.h"
#include "store/json.h"
#include "base/result.h"

namespace brevlin::shell {

// The shell's own page-callable facilities. Main thread; `done` is called on the main
// thread, exactly once, possibly later.
class ShellFacilities {
 public:
  virtual ~ShellFacilities() = default;
  // Null when no newer version is offered, else {version, notes, pub_date}.
  virtual void check_update(std::function<void(Result<Json>)> done) = 0;
  virtual void download_and_install(const std::string& version, std::function<void(Result<Json>)> done) = 0;
  virtual void relaunch() = 0;
  virtual void exit(int code) = 0;
};

// One reply: ok=false carries the error text as a JSON string. A large value (a load's data
// set) is a string moved along, never serialised again on the way.
using BridgeReply = std::function<void(bool ok, Json value)>;

// Text the page receives for one reply over the script message handler: JSON of
// {"ok": bool, "value": value}.
std::string bridge_reply_text(bool ok, const Json& value);

class BridgeRouter {
 public:
  // `origin` is "scheme://host[:port]" of the only page allowed to call.
  BridgeRouter(std::string key, std::string origin, std::set<std::string> facilities, const CommandTable& table,
               CommandContext& context, ShellFacilities& shell);

  // Main thread. `message` is the JSON text the bridge posted; `page_uri` the URI of the
  // view's main frame at the time. Replies exactly once, on the main thread. A call of a
  // database command (RunOn::Database) or a worker's (RunOn::Worker), once its origin and key
  // are checked from the message's leading fields, goes whole to the context's database
  // thread or to a worker, which reads the rest of the message, checks it again and runs the
  // body; the reply then comes later, a database command's value passed through `shape`
  // first. `reply` must own what it refers to.
  void handle(std::string message, std::string_view page_uri, const BridgeReply& reply,
              const ReplyShaper& shape = {});

  // Main thread. The same for a text call: the call `{argument: text}` of `command`, checked
  // as a message is (origin, key, command) and refused as malformed when a name is empty or
  // not a plain identifier, or the text is not UTF-8. A database command's text is checked
  // and run on the database thread, a worker command's on a worker.
  void handle_text_call(TextCall call, std::string_view page_uri, const BridgeReply& reply,
                        const ReplyShaper& shape = {});

  // Main thread. One part of a text call (see TextCallParts), checked as a text call is: the
  // call is run once its last part is in, and that part's reply is the call's; an earlier
  // part is answered with null once it is kept, or with the error that dropped its call.
  void handle_text_part(TextPart where, TextCall part, std::string_view page_uri, const BridgeReply& reply,
                        const ReplyShaper& shape = {});

  // Main thread. Queues the read of the page's start-up load on the context's database
  // thread, its reply shaped by `shape` as the page's own call of load_db would be, so that
  // the call can be answered at once (see LoadAhead). Nothing without a database thread.
  void read_load_ahead(const ReplyShaper& shape);

  // True when `uri` belongs to the allowed origin.
  bool is_own_origin(std::string_view uri) const;

 private:
  // The error a text call (or a part of one) from `page_uri` is refused with, if any.
  std::optional<Json> refusal(const TextCall& call, std::string_view page_uri) const;
  // Whether a call of `spec` runs on the database thread or a worker, not on the main thread.
  bool runs_elsewhere(const CommandSpec& spec) const;
  // The database thread or a worker: the call a message routed to `name` from its leading
  // fields makes, or the error it is refused with.
  Result<InvokeRequest> queued_request(const std::string& message, const std::string& name) const;
  // Reads the call of command `name` from `request_of` on the database thread, runs it there
  // (or takes the load read ahead for it) and replies with its outcome (a throw as the
  // command's failure), shaped there by `shape`, on the main thread; at once, unshaped, when
  // the thread has ended.
  void queue(const std::string& name, std::function<Result<InvokeRequest>()> request_of, const BridgeReply& reply,
             const ReplyShaper& shape);

  std::string key_;
  std::string origin_;
  std::set<std::string> facilities_;
  const CommandTable& table_;
  CommandContext& context_;
  ShellFacilities& shell_;
  TextCallParts parts_;
  LoadAhead ahead_;  // used on the database thread only
};

}  // namespace brevlin::shell
