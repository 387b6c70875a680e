#pragma once
// The copy of the database into the sync folder, off the thread that asked for it: one copier
// thread, at most one copy running and at most one waiting; a newer request replaces the one
// still waiting (which then shares its outcome), so a sync folder that stalls holds up only
// its own copies, never a save, a load or a backup. Each copy is a snapshot taken when the
// copy starts, through a connection of the copier's own.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "backup/newest_only_queue.h"
#include "backup/upload_queue.h"
#include "base/result.h"

namespace brevlin::backup {

// What one copy owns: copies of the path and the folder, and the upload that follows a copy
// that landed (none when the object-store settings are incomplete).
struct SyncJob {
  std::string db_path;
  std::string folder;
  std::optional<UploadJob> upload;
  UploadQueue* uploads = nullptr;  // where `upload` goes; must outlive the copy
};

// The outcome of the copy that covers one request. Any thread.
class SyncOutcome {
 public:
  void settle(Status outcome);
  // Waits until the copy has ended, or `stop` is requested ("stopped").
  Status wait(std::stop_token stop = {});

 private:
  std::mutex mutex_;
  std::condition_variable_any settled_;
  std::optional<Status> outcome_;  // guarded by mutex_
};

class SyncQueue {
 public:
  // `before_rename` reaches every copy's snapshot (tests stall copies with it).
  explicit SyncQueue(std::function<void()> before_rename = {});
  SyncQueue(const SyncQueue&) = delete;
  SyncQueue& operator=(const SyncQueue&) = delete;

  // Any thread; never waits for the copy. `awaited`: the caller will read the outcome;
  // a failed copy that no caller reads is written to standard error. After a stop the
  // outcome is "stopped" at once. Starts the copier thread on first use.
  std::shared_ptr<SyncOutcome> submit(SyncJob job, bool awaited);
  // Waits until no copy runs or waits.
  void wait_idle() { queue_.wait_idle(); }
  // Ends the running copy (its temporary file is removed), settles a waiting one as
  // "stopped", joins the thread; later submits are settled as "stopped". Idempotent; also at
  // destruction.
  void stop_and_join() { queue_.stop_and_join(); }

 private:
  // A copy and everyone waiting for it: the callers of the requests it took the place of.
  struct Pending {
    SyncJob job;
    std::vector<std::shared_ptr<SyncOutcome>> outcomes;
    bool awaited = false;
  };
  void copy(Pending& pending, std::stop_token stop);

  std::function<void()> before_rename_;
  NewestOnlyQueue<Pending> queue_;  // last: joined before before_rename_ goes
};

// The program's queue, used by every mirror; drained and stopped at exit with the other
// threads, before the upload queue.
SyncQueue& default_sync_queue();

}  // namespace brevlin::backup
