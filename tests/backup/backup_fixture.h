#pragma once
// A temporary home with a real timesheet.db and helpers to shape its backups folder.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "backup/backup_files.h"
#include "shell/dispatch/dispatch.h"
#include "store/db.h"
#include "store/json.h"
#include "support/temp_home.h"

namespace brevlin::testing {

class BackupHome {
 public:
  BackupHome();
  const std::string& db_path() const { return db_path_; }
  std::string backups() const { return backup::backups_dir(db_path_); }
  Db open() const;
  // Saves a data set whose clients are the given names.
  void save_clients(std::initializer_list<const char*> names);
  // The client names as the sqlite3 shell reads them from `file`, joined by commas.
  std::string clients_in(const std::string& file) const;
  void set_meta(const Json& meta);
  // A file in the backups folder with the given modification time (seconds, nanoseconds).
  std::string place_backup(const std::string& name, std::int64_t secs, long nsec = 0) const;
  std::vector<std::string> backup_names() const;  // sorted by name

  TempHome home;

 private:
  std::string db_path_;
};

// Dispatches one command with `context` on this thread and returns its reply.
InvokeReply call_command(CommandContext& context, const std::string& name, Json args = Json::object());

void set_mtime(const std::string& path, std::int64_t secs, long nsec = 0);
timespec mtime_of(const std::string& path);
std::int64_t now_seconds();

}  // namespace brevlin::testing
