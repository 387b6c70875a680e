#pragma once
// The backups folder beside the database and the files in it that count as backups.
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brevlin::backup {

inline constexpr const char* kBackupPrefix = "brevlin-backup-";

// "<database folder>/backups".
std::string backups_dir(const std::string& db_path);
// "brevlin-backup-<seconds>.db".
std::string backup_file_name(std::uint64_t seconds);

struct BackupFile {
  std::string name;  // decoded as UTF-8, invalid sequences replaced by U+FFFD
  std::string path;  // folder, slash, the name as stored
  timespec mtime;
};

// Every entry whose (decoded) name begins with kBackupPrefix, in the order the folder listing
// returns them; entries whose metadata cannot be read are passed over. Nothing when the folder
// cannot be listed.
std::optional<std::vector<BackupFile>> list_backup_files(const std::string& folder);

// Newest first by modification time (seconds, then nanoseconds); a stable sort, so equal
// times keep the listing's order.
void sort_newest_first(std::vector<BackupFile>& files);

// Whole seconds since the epoch of a modification time; 0 before the epoch.
std::int64_t backup_ts(const timespec& mtime);

}  // namespace brevlin::backup
