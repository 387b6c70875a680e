#pragma once
// One backup of the database into the backups folder, the retention of the 20 newest, and
// the mirror that follows a new backup.
#include <stop_token>
#include <string>

#include "backup/mirror.h"
#include "backup/sync_queue.h"
#include "backup/upload_queue.h"
#include "store/db.h"
#include "base/result.h"

namespace brevlin::backup {

inline constexpr const char* kAutoDisabled = "auto-disabled";
inline constexpr const char* kSkipRecent = "skip-recent";
inline constexpr int kBackupsKept = 20;
inline constexpr long long kBackupIntervalSecs = 21600;  // 6 hours

// Any thread. Removes from the backups folder `folder` what backups of processes that have
// ended left half-written (see partial_copies.h).
void remove_partial_backups(const std::string& folder);

// Thread of `db` (a connection to `db_path`). Unforced runs return kAutoDisabled when the
// Meta's autoBackup is false, and kSkipRecent when the newest backup is under 6 hours old
// or dated in the future, or another backup into the same folder is being written right
// now. Otherwise removes what killed copies left in the folder, writes
// "brevlin-backup-<seconds>.db" as a snapshot (dated by the snapshot's moment), keeps the 20
// newest backups and mirrors (`syncs` and `wait` as mirror_database takes them); returns the
// file name. Errors: the failed file operation's text (nothing more happens), or the
// mirror's text (the backup stays).
Result<std::string> run_backup(Db& db, const std::string& db_path, bool force,
                               UploadQueue& uploads = default_upload_queue(), std::stop_token stop = {},
                               SyncQueue& syncs = default_sync_queue(), SyncWait wait = SyncWait::Landed);

}  // namespace brevlin::backup
