#include "backup/snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/atomic_file.h"
#include "platform/os_error.h"

namespace brevlin::backup {
namespace {

constexpr int kPagesPerStep = 4096;  // 16 MiB of 4 KiB pages between checks of `stop`

std::string temp_beside(const std::string& target) {
  const std::filesystem::path path(target);
  return (path.parent_path() / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
}

// Syncs the finished temporary file and gives it the database file's bits and time.
Status seal(const std::string& temp, const struct stat& db) {
  const int fd = ::open(temp.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return fail(platform::os_error(errno));
  Status sealed;
  const timespec times[2] = {{0, UTIME_NOW}, db.st_mtim};
  if (::fchmod(fd, db.st_mode & 07777) != 0 || ::fsync(fd) != 0 || ::futimens(fd, times) != 0) {
    sealed = fail(platform::os_error(errno));
  }
  ::close(fd);
  return sealed;
}

}  // namespace

Status copy_pages(sqlite3* from, sqlite3* to, std::stop_token stop) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (backup == nullptr) return fail(sqlite3_errmsg(to));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int rc = SQLITE_OK;
  for (;;) {
    if (stop.stop_requested()) {
      sqlite3_backup_finish(backup);
      return fail("stopped");
    }
    rc = sqlite3_backup_step(backup, kPagesPerStep);
    if (rc == SQLITE_DONE) break;
    if (rc == SQLITE_OK) continue;
    if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    break;
  }
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) return fail(sqlite3_errstr(rc));
  return {};
}

Status snapshot_database(Db& source, const std::string& db_path, const std::string& target, std::stop_token stop) {
  // One read transaction around the whole copy: writers on other connections go on (WAL) and
  // the copy is the state at its start, never a mix.
  if (auto begun = source.exec("BEGIN; SELECT count(*) FROM sqlite_schema;"); !begun) return fail(begun.error());
  struct stat db {};
  if (::stat(db_path.c_str(), &db) != 0) {
    const int code = errno;
    (void)source.exec("COMMIT;");
    return fail(platform::os_error(code));
  }
  std::string temp = temp_beside(target);
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    const int code = errno;
    (void)source.exec("COMMIT;");
    return fail(platform::os_error(code));
  }
  ::close(fd);
  sqlite3* out = nullptr;
  Status copied;
  if (sqlite3_open_v2(temp.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    copied = fail(out != nullptr ? sqlite3_errmsg(out) : "cannot open the snapshot file");
  } else {
    // The file is private until it is renamed; durability comes from one fsync at the end.
    sqlite3_exec(out, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    copied = copy_pages(source.raw(), out, stop);
  }
  if (out != nullptr && sqlite3_close(out) != SQLITE_OK && copied) copied = fail("cannot close the snapshot file");
  (void)source.exec("COMMIT;");
  if (copied) copied = seal(temp, db);
  if (copied && ::rename(temp.c_str(), target.c_str()) != 0) copied = fail(platform::os_error(errno));
  if (!copied) {
    ::unlink(temp.c_str());
    return copied;
  }
  platform::sync_folder_of(target);
  return {};
}

}  // namespace brevlin::backup
