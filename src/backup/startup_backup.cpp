#include "backup/startup_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "backup/backup_files.h"
#include "backup/mirror.h"
#include "backup/run_backup.h"
#include "platform/os_error.h"

namespace brevlin::backup {
namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escape[12];
          std::snprintf(escape, sizeof escape, "\\u{%x}", c);
          out += escape;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace

std::string startup_log_path() { return "/tmp/brevlin-startup-" + std::to_string(::geteuid()) + ".log"; }

std::string startup_log_line(const Result<std::string>& backup, const Status& mirror) {
  const std::string first = backup ? "Ok(" + quoted(*backup) + ")" : "Err(" + quoted(backup.error()) + ")";
  const std::string second = mirror ? "Ok(())" : "Err(" + quoted(mirror.error()) + ")";
  return "backup: " + first + " mirror: " + second + "\n";
}

Status write_private_file(const std::string& path, const std::string& line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return fail(platform::os_error(errno));
  struct stat info {};
  Status written;
  if (::fstat(fd, &info) != 0) {
    written = fail(platform::os_error(errno));
  } else if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1) {
    written = fail("not a private regular file");
  } else if (::fchmod(fd, 0600) != 0 || ::ftruncate(fd, 0) != 0) {
    written = fail(platform::os_error(errno));
  } else {
    std::size_t done = 0;
    while (written && done < line.size()) {
      const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) written = fail(platform::os_error(errno));
      else done += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  return written;
}

void run_startup_diagnostic(DbPath& db_path, std::stop_token stop, const StartupBackupOptions& options) {
  {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait_for(lock, stop, options.delay, [] { return false; });
  }
  if (stop.stop_requested()) return;
  auto path = db_path.copy();
  if (!path) return;
  // What a killed process left half-written: here in the backups folder, whether or not a
  // backup follows; in the sync folder, by the sync copy of the mirror below.
  remove_partial_backups(backups_dir(*path));
  auto db = Db::open_file(*path);
  if (!db) return;
  const Result<std::string> backup = run_backup(*db, *path, false, *options.uploads, stop, *options.syncs);
  if (stop.stop_requested()) return;
  const Status mirror = mirror_database(*db, *path, *options.uploads, *options.syncs, SyncWait::Landed, stop);
  (void)write_private_file(options.log_path, startup_log_line(backup, mirror));
}

}  // namespace brevlin::backup
