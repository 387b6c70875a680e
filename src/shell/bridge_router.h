#pragma once
// The native end of the page bridge: checks who is calling, then hands a command to the
// dispatcher or a shell facility (updater, process) and replies exactly once.
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "shell/dispatch/dispatch.h"
#include "store/json.h"
#include "store/result.h"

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

// ok=false carries the error text as a JSON string.
using BridgeReply = std::function<void(bool ok, Json value)>;

// Text the page receives for one reply: JSON of {"ok": bool, "value": value}.
std::string bridge_reply_text(bool ok, const Json& value);

class BridgeRouter {
 public:
  // `origin` is "scheme://host[:port]" of the only page allowed to call.
  BridgeRouter(std::string key, std::string origin, std::set<std::string> facilities, const CommandTable& table,
               CommandContext& context, ShellFacilities& shell);

  // Main thread. `message` is the JSON text the bridge posted; `page_uri` the URI of the
  // view's main frame at the time. Replies exactly once.
  void handle(std::string_view message, std::string_view page_uri, const BridgeReply& reply);

  // True when `uri` belongs to the allowed origin.
  bool is_own_origin(std::string_view uri) const;

 private:
  std::string key_;
  std::string origin_;
  std::set<std::string> facilities_;
  const CommandTable& table_;
  CommandContext& context_;
  ShellFacilities& shell_;
};

}  // namespace brevlin::shell
