#include "backup/backup_files.h"
#include "shell/commands/commands.h"

namespace brevlin {

// The folder is not created: a missing one is the file browser's to report.
Result<Json> cmd_open_backups(CommandCall& call) { return open_with_platform(call, backup::backups_dir(*call.path)); }

}  // namespace brevlin
