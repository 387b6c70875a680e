#include "shell/commands/commands.h"
#include "shell/dispatch/dispatch.h"

namespace brevlin {

// One row per command; the dispatcher extracts the arguments and takes the lock as each row
// says before the body runs: on the main thread, on a worker (RunOn::Worker) or on the one
// database thread (RunOn::Database).
const CommandTable& command_table() {
  static const CommandTable table({
      // Every command that takes the lock for more than a copy of the path runs on the database
      // thread, in the order the page sent them: a load after a save sees it, two saves never
      // swap, and the window's thread never waits on the lock while a save holds it.
      {"load_db", {}, true, false, LockMode::WholeRun, cmd_load_db, RunOn::Database},
      {"load_timeline", {{"signature", ArgType::String}}, true, false, LockMode::WholeRun, cmd_load_timeline,
       RunOn::Database},
      {"save_db", {{"data", ArgType::String}}, true, false, LockMode::WholeRun, cmd_save_db, RunOn::Database},
      {"save_meta", {{"data", ArgType::String}}, true, false, LockMode::WholeRun, cmd_save_meta, RunOn::Database},
      {"take_restore_note", {}, true, false, LockMode::WholeRun, cmd_take_restore_note, RunOn::Database},
      {"open_screen_settings", {}, false, false, LockMode::None, cmd_open_screen_settings},
      {"open_accessibility_settings", {}, false, false, LockMode::None, cmd_open_accessibility_settings},
      {"update_tray", {{"running", ArgType::Boolean}, {"label", ArgType::String}}, false, true, LockMode::None,
       cmd_update_tray},
      {"timeline_permission_status", {}, false, false, LockMode::None, cmd_timeline_permission_status},
      {"save_receipt", {{"fileName", ArgType::String}, {"b64", ArgType::String}}, false, false, LockMode::None,
       cmd_save_receipt},
      {"open_receipt", {{"name", ArgType::String}}, false, false, LockMode::None, cmd_open_receipt},
      {"save_invoice", {{"html", ArgType::String}}, false, false, LockMode::None, cmd_save_invoice},
      // Deliveries wait on the mail server for up to a minute: off the main thread, stopped at quit.
      {"send_email", {{"subject", ArgType::String}, {"body", ArgType::String}}, true, false, LockMode::CopyPath,
       cmd_send_email, RunOn::Worker},
      {"send_test_email", {}, true, false, LockMode::CopyPath, cmd_send_test_email, RunOn::Worker},
      {"open_help_page", {{"topic", ArgType::String}}, false, false, LockMode::None, cmd_open_help_page},
      // A forced backup copies the whole file: on a worker of its own, not the database thread,
      // and without the lock, so saves neither wait for it nor are ordered against it. It holds
      // whatever was committed when its snapshot began (the snapshot is consistent on its own);
      // a save the page sent just before it may land in this backup or only in the next.
      {"backup_now", {}, true, false, LockMode::CopyPath, cmd_backup_now, RunOn::Worker},
      {"backup_info", {}, true, false, LockMode::WholeRun, cmd_backup_info, RunOn::Database},
      // A restore replaces the database, so it keeps its place among the saves: one sent before
      // it is written first and then replaced, none sent before it lands afterwards.
      {"restore_backup", {{"name", ArgType::String}}, true, false, LockMode::WholeRun, cmd_restore_backup,
       RunOn::Database},
      {"open_backups", {}, true, false, LockMode::WholeRun, cmd_open_backups, RunOn::Database},
      {"test_r2", {}, true, false, LockMode::CopyPath, cmd_test_r2, RunOn::Worker},
  });
  return table;
}

}  // namespace brevlin
