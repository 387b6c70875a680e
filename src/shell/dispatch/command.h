#pragma once
// The shape every command shares: context + JSON arguments -> JSON value or error text.
// Bodies are plain functions that run and are tested without a window.
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "backup/put_object.h"
#include "backup/sync_queue.h"
#include "backup/upload_queue.h"
#include "store/db_path.h"
#include "shell/dispatch/tray_state.h"
#include "platform/frontmost.h"
#include "platform/opener.h"
#include "store/json.h"
#include "base/result.h"

namespace brevlin {

class CommandWorkers;
class DatabaseThread;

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
  // Runs the bodies of RunOn::Worker rows; null runs them on the calling thread.
  CommandWorkers* workers = nullptr;
  // Runs the bodies of RunOn::Database rows, in order; null runs them on the calling thread.
  DatabaseThread* database = nullptr;
  // Where mirrors hand their uploads and how test_r2 sends its request; null: the program's
  // queue and the real endpoints. Only tests set them (to reach a loopback server).
  backup::UploadQueue* uploads = nullptr;
  // Where mirrors hand their sync copies; null: the program's queue. Only tests set it.
  backup::SyncQueue* syncs = nullptr;
  const backup::PutOptions* put_options = nullptr;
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
  // Requested when the program quits while a worker body runs; a body that waits (network,
  // large copies) polls it and gives up early. Never requested for main-thread bodies.
  std::stop_token stop = {};

  const std::string& string(const char* key) const { return args.at(key).get_ref<const std::string&>(); }
  bool boolean(const char* key) const { return args.at(key).get<bool>(); }
};

using CommandBody = std::function<Result<Json>(CommandCall&)>;

// Where a body runs.
enum class RunOn {
  MainThread,  // on the dispatching thread, replying before dispatch_command returns
  Worker,      // on a worker thread (CommandWorkers); the lock is taken there as the row's
               // LockMode says, and the reply is handed back to the dispatching thread later
  Database,    // on the one database thread (DatabaseThread), after every database command
               // the page sent before it; the reply is handed back like a worker's
};

// One row of the command table, written with designated initialisers; a field a row leaves
// out takes the default below.
struct CommandSpec {
  std::string name;
  std::vector<ArgSpec> args = {};
  bool needs_db_path = false;  // the `path` state parameter, extracted before the JSON arguments
  bool needs_tray = false;     // the `state` parameter (update_tray), extracted after them
  LockMode lock = LockMode::None;
  CommandBody body;
  RunOn run_on = RunOn::MainThread;
};

}  // namespace brevlin
