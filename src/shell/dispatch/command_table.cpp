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
      {.name = "load_db", .needs_db_path = true, .lock = LockMode::WholeRun, .body = cmd_load_db,
       .run_on = RunOn::Database},
      {.name = "load_timeline", .args = {{"signature", ArgType::String}}, .needs_db_path = true,
       .lock = LockMode::WholeRun, .body = cmd_load_timeline, .run_on = RunOn::Database},
      {.name = "save_db", .args = {{"data", ArgType::String}}, .needs_db_path = true, .lock = LockMode::WholeRun,
       .body = cmd_save_db, .run_on = RunOn::Database},
      {.name = "save_meta", .args = {{"data", ArgType::String}}, .needs_db_path = true, .lock = LockMode::WholeRun,
       .body = cmd_save_meta, .run_on = RunOn::Database},
      {.name = "take_restore_note", .needs_db_path = true, .lock = LockMode::WholeRun, .body = cmd_take_restore_note,
       .run_on = RunOn::Database},
      {.name = "open_screen_settings", .body = cmd_open_screen_settings},
      {.name = "open_accessibility_settings", .body = cmd_open_accessibility_settings},
      {.name = "update_tray", .args = {{"running", ArgType::Boolean}, {"label", ArgType::String}}, .needs_tray = true,
       .body = cmd_update_tray},
      {.name = "timeline_permission_status", .body = cmd_timeline_permission_status},
      // A receipt or a document of megabytes is decoded, written and synced on a worker, without
      // a lock, so the window does not wait for its file.
      {.name = "save_receipt", .args = {{"fileName", ArgType::String}, {"b64", ArgType::String}},
       .body = cmd_save_receipt, .run_on = RunOn::Worker},
      {.name = "open_receipt", .args = {{"name", ArgType::String}}, .body = cmd_open_receipt},
      {.name = "save_invoice", .args = {{"html", ArgType::String}}, .body = cmd_save_invoice, .run_on = RunOn::Worker},
      // Deliveries wait on the mail server for up to a minute: off the main thread, stopped at quit.
      {.name = "send_email", .args = {{"subject", ArgType::String}, {"body", ArgType::String}}, .needs_db_path = true,
       .lock = LockMode::CopyPath, .body = cmd_send_email, .run_on = RunOn::Worker},
      {.name = "send_test_email", .needs_db_path = true, .lock = LockMode::CopyPath, .body = cmd_send_test_email,
       .run_on = RunOn::Worker},
      {.name = "open_help_page", .args = {{"topic", ArgType::String}}, .body = cmd_open_help_page},
      // A forced backup copies the whole file: on a worker of its own, not the database thread,
      // and without the lock, so saves neither wait for it nor are ordered against it. It holds
      // whatever was committed when its snapshot began (the snapshot is consistent on its own);
      // a save the page sent just before it may land in this backup or only in the next.
      {.name = "backup_now", .needs_db_path = true, .lock = LockMode::CopyPath, .body = cmd_backup_now,
       .run_on = RunOn::Worker},
      {.name = "backup_info", .needs_db_path = true, .lock = LockMode::WholeRun, .body = cmd_backup_info,
       .run_on = RunOn::Database},
      // A restore replaces the database, so it keeps its place among the saves: one sent before
      // it is written first and then replaced, none sent before it lands afterwards.
      {.name = "restore_backup", .args = {{"name", ArgType::String}}, .needs_db_path = true,
       .lock = LockMode::WholeRun, .body = cmd_restore_backup, .run_on = RunOn::Database},
      {.name = "open_backups", .needs_db_path = true, .lock = LockMode::WholeRun, .body = cmd_open_backups,
       .run_on = RunOn::Database},
      {.name = "test_r2", .needs_db_path = true, .lock = LockMode::CopyPath, .body = cmd_test_r2,
       .run_on = RunOn::Worker},
  });
  return table;
}

}  // namespace brevlin
