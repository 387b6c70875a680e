#pragma once
// Command bodies, one file each, named after the command.
#include "mail/smtp_client.h"
#include "shell/dispatch/command.h"
#include "store/db.h"

namespace brevlin {

// Starts the context's opener on `target` without waiting: null once started, else the
// system's error text. Shared by the bodies that open files, folders and addresses.
Result<Json> open_with_platform(CommandCall& call, const std::string& target);
// The upload queue, sync queue and request options of the call's context, or the program's
// defaults; the options carry the call's stop token.
backup::UploadQueue& upload_queue(CommandCall& call);
backup::SyncQueue& sync_queue(CommandCall& call);
backup::PutOptions put_options(CommandCall& call);

// The Meta with the secrets merged, read on the call's path over a connection of its own
// that is closed again before this returns.
Result<Json> read_mail_meta(CommandCall& call);
// The certificates mail TLS trusts for this call (the system's unless a test set its own).
mail::SmtpTrust mail_trust(const CommandCall& call);

// load_db's reply text for the database open as `db`; the caller holds the lock of DbPath.
Result<std::string> load_db_text(Db& db);

Result<Json> cmd_load_db(CommandCall& call);
Result<Json> cmd_load_timeline(CommandCall& call);
Result<Json> cmd_save_db(CommandCall& call);
Result<Json> cmd_save_meta(CommandCall& call);
Result<Json> cmd_take_restore_note(CommandCall& call);
Result<Json> cmd_open_screen_settings(CommandCall& call);
Result<Json> cmd_open_accessibility_settings(CommandCall& call);
Result<Json> cmd_update_tray(CommandCall& call);
Result<Json> cmd_timeline_permission_status(CommandCall& call);
Result<Json> cmd_save_receipt(CommandCall& call);
Result<Json> cmd_open_receipt(CommandCall& call);
Result<Json> cmd_save_invoice(CommandCall& call);
Result<Json> cmd_send_email(CommandCall& call);
Result<Json> cmd_send_test_email(CommandCall& call);
Result<Json> cmd_open_help_page(CommandCall& call);
Result<Json> cmd_backup_now(CommandCall& call);
Result<Json> cmd_backup_info(CommandCall& call);
Result<Json> cmd_restore_backup(CommandCall& call);
Result<Json> cmd_open_backups(CommandCall& call);
Result<Json> cmd_test_r2(CommandCall& call);

}  // namespace brevlin
