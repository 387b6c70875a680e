#include "backup/snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "backup/partial_copies.h"
#include "platform/atomic_file.h"
#include "platform/os_error.h"

namespace brevlin::backup {
namespace {

constexpr int kPagesPerStep = 4096;  // 16 MiB of 4 KiB pages between checks of `stop`

// The order of the copies of one target: each copy draws a number when its snapshot begins,
// and a copy renames only when no copy with a later snapshot has landed before it, so a copy
// that stalled between its snapshot and its rename never replaces a newer one.
struct TargetOrder {
  std::mutex start;         // held from the snapshot's start until its number is drawn
  std::uint64_t drawn = 0;  // guarded by start
  std::mutex rename;        // held around the check and the rename
  std::uint64_t landed = 0;  // guarded by rename
};

struct Orders {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<TargetOrder>> targets;  // guarded by mutex
};

Orders& orders() {
  static Orders instance;
  return instance;
}

// The order of `target`, shared by every copy of it that is under way.
class OrderOf {
 public:
  explicit OrderOf(const std::string& target) : target_(target) {
    std::lock_guard lock(orders().mutex);
    auto& slot = orders().targets[target_];
    if (!slot) slot = std::make_shared<TargetOrder>();
    order_ = slot;
  }
  // The last copy under way forgets the target: no later copy can have an older snapshot.
  ~OrderOf() {
    std::lock_guard lock(orders().mutex);
    order_.reset();
    auto it = orders().targets.find(target_);
    if (it != orders().targets.end() && it->second.use_count() == 1) orders().targets.erase(it);
  }
  OrderOf(const OrderOf&) = delete;
  OrderOf& operator=(const OrderOf&) = delete;
  TargetOrder& operator*() const { return *order_; }

 private:
  std::string target_;
  std::shared_ptr<TargetOrder> order_;
};

// Syncs the finished file and gives it the database file's bits and the snapshot's moment.
Status seal(int fd, const struct stat& db, const timespec& moment) {
  const timespec times[2] = {{0, UTIME_NOW}, moment};
  if (::fchmod(fd, db.st_mode & 07777) != 0 || ::fsync(fd) != 0 || ::futimens(fd, times) != 0) {
    return fail(platform::os_error(errno));
  }
  return {};
}

Status copy_into(Db& source, const std::string& path, std::stop_token stop) {
  sqlite3* out = nullptr;
  Status copied;
  if (sqlite3_open_v2(path.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    copied = fail(out != nullptr ? sqlite3_errmsg(out) : "cannot open the snapshot file");
  } else {
    // The file is private until it is renamed; durability comes from one fsync at the end.
    sqlite3_exec(out, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    copied = copy_pages(source.raw(), out, stop);
  }
  if (out != nullptr && sqlite3_close(out) != SQLITE_OK && copied) copied = fail("cannot close the snapshot file");
  return copied;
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

Status snapshot_database(Db& source, const std::string& db_path, const std::string& target, std::stop_token stop,
                         const std::function<void()>& before_rename) {
  struct stat db {};
  if (::stat(db_path.c_str(), &db) != 0) return fail(platform::os_error(errno));
  auto partial = PartialCopy::create_beside(target);
  if (!partial) return fail(partial.error());
  const OrderOf order(target);
  std::uint64_t number = 0;
  timespec moment{};
  {
    std::lock_guard started((*order).start);
    // One read transaction around the whole copy: writers on other connections go on (WAL)
    // and the copy is the state at its start, never a mix.
    if (auto begun = source.exec("BEGIN; SELECT count(*) FROM sqlite_schema;"); !begun) return fail(begun.error());
    // Read after the snapshot began, so every change the copy holds is older than its date.
    ::clock_gettime(CLOCK_REALTIME, &moment);
    number = ++(*order).drawn;
  }
  Status copied = copy_into(source, partial->path(), stop);
  (void)source.exec("COMMIT;");
  if (copied) copied = seal(partial->fd(), db, moment);
  if (!copied) return copied;
  if (before_rename) before_rename();
  {
    std::lock_guard renaming((*order).rename);
    if (number < (*order).landed) return {};  // a newer copy is in place; this one is dropped
    if (auto renamed = partial->commit(target); !renamed) return renamed;
    (*order).landed = number;
  }
  platform::sync_folder_of(target);
  return {};
}

}  // namespace brevlin::backup
