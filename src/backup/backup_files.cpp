#include "backup/backup_files.h"

#include <dirent.h>

#include <algorithm>
#include <memory>

#include "store/home.h"

namespace brevlin::backup {
namespace {

// Replaces each invalid UTF-8 sequence by U+FFFD, as names are shown and compared as text.
std::string lossy_utf8(const std::string& bytes) {
  std::string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t length = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3
                       : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    bool valid = length != 0 && i + length <= bytes.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
    }
    if (valid && length >= 3) valid = is_valid_utf8(bytes.substr(i, length));  // overlongs, surrogates
    if (valid) {
      out.append(bytes, i, length);
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

std::string backups_dir(const std::string& db_path) { return database_folder(db_path) + "/backups"; }

std::string backup_file_name(std::uint64_t seconds) { return kBackupPrefix + std::to_string(seconds) + ".db"; }

std::optional<std::vector<BackupFile>> list_backup_files(const std::string& folder) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return std::nullopt;
  std::vector<BackupFile> files;
  const std::string prefix = kBackupPrefix;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string stored = entry->d_name;
    std::string name = lossy_utf8(stored);
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string path = folder + "/" + stored;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) continue;
    files.push_back({std::move(name), path, info.st_mtim});
  }
  return files;
}

void sort_newest_first(std::vector<BackupFile>& files) {
  std::stable_sort(files.begin(), files.end(), [](const BackupFile& a, const BackupFile& b) {
    if (a.mtime.tv_sec != b.mtime.tv_sec) return a.mtime.tv_sec > b.mtime.tv_sec;
    return a.mtime.tv_nsec > b.mtime.tv_nsec;
  });
}

std::int64_t backup_ts(const timespec& mtime) { return mtime.tv_sec < 0 ? 0 : mtime.tv_sec; }

}  // namespace brevlin::backup
