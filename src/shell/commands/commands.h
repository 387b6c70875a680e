#pragma once
// Command bodies, one file each, named after the command.
#include "shell/dispatch/command.h"

namespace brevlin {

// Starts the context's opener on `target` without waiting: null once started, else the
// system's error text. Shared by the bodies that open files, folders and addresses.
Result<Json> open_with_platform(CommandCall& call, const std::string& target);

Result<Json> cmd_load_db(CommandCall& call);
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

}  // namespace brevlin
