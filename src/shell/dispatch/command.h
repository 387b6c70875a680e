#pragma once
// The shape every command shares: context + JSON arguments -> JSON value or error text.
// Bodies are plain functions that run and are tested without a window.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/dispatch/db_path.h"
#include "shell/dispatch/tray_state.h"
#include "platform/frontmost.h"
#include "platform/opener.h"
#include "store/json.h"
#include "store/result.h"

namespace brevlin {

// What the shell hands every command. Pointers are null when the facility does not exist
// (a test that needs none of them); start-up fills all of them.
struct CommandContext {
  DbPath* db_path = nullptr;
  TrayState* tray = nullptr;
  platform::Opener* opener = nullptr;
  platform::FrontmostReader* frontmost = nullptr;
  // The tooltip of tray icon "main"; null until the setup step has built the tray.
  TrayItem* tray_tooltip = nullptr;
  // The help pages' base address, without a trailing slash (see help_address.h).
  std::string help_base{};
  // The CA file mail TLS trusts instead of the system's roots; only tests set it.
  std::string smtp_ca_file{};
};

enum class ArgType { String, Boolean };

struct ArgSpec {
  const char* key;
  ArgType type;
};

// How long a body holds the lock of brevlin::DbPath.
enum class LockMode {
  None,      // takes no lock and needs no path
  WholeRun,  // locked from before the body until after it
  CopyPath,  // locked only to copy the path, then released before the body
  InBody,    // the body receives the DbPath and locks it itself for as long as it needs
};

// One call as the body sees it. The arguments have been checked against the command's
// ArgSpecs, so `string()` and `boolean()` of a declared key cannot fail.
struct CommandCall {
  CommandContext& context;
  const Json& args;
  const std::string* path;  // the locked path (WholeRun) or its copy (CopyPath); else null

  const std::string& string(const char* key) const { return args.at(key).get_ref<const std::string&>(); }
  bool boolean(const char* key) const { return args.at(key).get<bool>(); }
};

using CommandBody = std::function<Result<Json>(CommandCall&)>;

struct CommandSpec {
  std::string name;
  std::vector<ArgSpec> args;
  bool needs_db_path;  // the `path` state parameter, extracted before the JSON arguments
  bool needs_tray;     // the `state` parameter (update_tray), extracted after them
  LockMode lock;
  CommandBody body;
};

}  // namespace brevlin
