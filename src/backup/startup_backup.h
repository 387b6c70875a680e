#pragma once
// The one-off backup 4 seconds after start-up, and the diagnostic line it leaves in /tmp.
#include <chrono>
#include <stop_token>
#include <string>

#include "backup/sync_queue.h"
#include "backup/upload_queue.h"
#include "store/db_path.h"
#include "base/result.h"

namespace brevlin::backup {

// "/tmp/brevlin-startup-<uid>.log": one per user, so users of a shared machine never share it.
std::string startup_log_path();

// The diagnostic line, "backup: Ok(\"…\") mirror: Ok(())\n" or with Err("…") for an error;
// inside the quotes `"`, `\` and control characters are escaped with a backslash.
std::string startup_log_line(const Result<std::string>& backup, const Status& mirror);

// Replaces `path`'s content with `line` without following a symbolic link: the file is
// opened O_NOFOLLOW, must be a regular file of this user with one link, and ends up mode
// 0600. Errors: the system's text, or "not a private regular file".
Status write_private_file(const std::string& path, const std::string& line);

struct StartupBackupOptions {
  std::chrono::milliseconds delay{4000};
  std::string log_path = startup_log_path();
  UploadQueue* uploads = &default_upload_queue();
  SyncQueue* syncs = &default_sync_queue();
};

// Body of the start-up backup thread: waits `delay` (ending at once when `stop` is
// requested), copies the path under the lock, removes half-written backups that an earlier
// process left, opens the database file itself, runs an unforced backup and a mirror (each
// waiting for its sync copy), writes the diagnostic line, closes. Every failure is silent;
// a poisoned lock or a failed open ends it without a line.
void run_startup_diagnostic(DbPath& db_path, std::stop_token stop, const StartupBackupOptions& options = {});

}  // namespace brevlin::backup
