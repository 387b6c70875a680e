#pragma once
// Command bodies, one file each, named after the command.
#include "main/command.h"

namespace brevlin {

Result<Json> cmd_load_db(CommandCall& call);
Result<Json> cmd_save_db(CommandCall& call);
Result<Json> cmd_save_meta(CommandCall& call);
Result<Json> cmd_take_restore_note(CommandCall& call);
Result<Json> cmd_open_screen_settings(CommandCall& call);
Result<Json> cmd_open_accessibility_settings(CommandCall& call);

}  // namespace brevlin
