#include "backup/run_backup.h"

#include <unistd.h>

#include <chrono>
#include <optional>

#include "backup/backup_files.h"
#include "backup/backups_under_way.h"
#include "backup/mirror.h"
#include "backup/partial_copies.h"
#include "backup/snapshot.h"
#include "store/meta.h"

namespace brevlin::backup {
namespace {

bool auto_backup_off(const Json& meta) {
  return meta.is_object() && meta.contains("autoBackup") && meta["autoBackup"].is_boolean() &&
         !meta["autoBackup"].get<bool>();
}

std::chrono::system_clock::time_point as_time(const timespec& t) {
  return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
}

bool newest_is_recent(const std::string& folder) {
  if (BackupUnderWay::any_in(folder)) return true;  // a backup of this moment is being written
  auto files = list_backup_files(folder);
  if (!files || files->empty()) return false;
  sort_newest_first(*files);
  const auto age = std::chrono::system_clock::now() - as_time(files->front().mtime);
  return age < std::chrono::seconds(kBackupIntervalSecs);  // also when negative (dated later)
}

void keep_newest(const std::string& folder) {
  auto files = list_backup_files(folder);
  if (!files || files->size() <= static_cast<std::size_t>(kBackupsKept)) return;
  sort_newest_first(*files);
  for (std::size_t i = kBackupsKept; i < files->size(); ++i) ::unlink((*files)[i].path.c_str());  // may fail: stays
}

}  // namespace

void remove_partial_backups(const std::string& folder) {
  remove_partial_copies(folder, [](std::string_view target) { return target.rfind(kBackupPrefix, 0) == 0; });
}

Result<std::string> run_backup(Db& db, const std::string& db_path, bool force, UploadQueue& uploads,
                               std::stop_token stop, SyncQueue& syncs, SyncWait wait) {
  const Json meta = load_meta_with_secrets(db);
  if (!force && auto_backup_off(meta)) return std::string(kAutoDisabled);
  const std::string folder = backups_dir(db_path);
  if (!force && newest_is_recent(folder)) return std::string(kSkipRecent);
  // The copy goes through SQLite and holds the log's pages either way, and the backup is
  // dated by its snapshot, not by the database file. So the checkpoint only folds what it can
  // without waiting: a TRUNCATE one would wait, under the lock that saves need, for every
  // other reader to end (the start-up backup's or an upload's read of the whole file).
  (void)db.exec("PRAGMA wal_checkpoint(PASSIVE);");
  if (auto made = create_folder(folder); !made) return fail(made.error());
  remove_partial_backups(folder);
  const std::string name = backup_file_name(now_secs());
  const BackupUnderWay under_way(folder);
  if (auto copied = snapshot_database(db, db_path, folder + "/" + name, stop); !copied) return fail(copied.error());
  keep_newest(folder);
  if (auto mirrored = mirror_database(db, db_path, uploads, syncs, wait, stop); !mirrored) return fail(mirrored.error());
  return name;
}

}  // namespace brevlin::backup
