#pragma once
// The object-store upload of the database: one uploader thread, at most one upload running,
// and at most one waiting; a newer job replaces the one still waiting, so an older copy can
// never land in the bucket after a newer one. Each upload sends a consistent snapshot of the
// database taken when the upload starts, not the live file.
#include <string>

#include "backup/newest_only_queue.h"
#include "backup/put_object.h"
#include "base/result.h"

namespace brevlin::backup {

// What one upload owns: its own copies of the path and the four object-store strings.
struct UploadJob {
  std::string db_path;
  std::string bucket;
  std::string account;
  std::string key_id;
  std::string secret;
};

// Takes the snapshot (its own read-only connection, one read transaction) and PUTs it as
// "brevlin.db". Returns what went wrong; the queue drops it, as uploads report nothing.
Status upload_database_copy(const UploadJob& job, const PutOptions& options);

class UploadQueue {
 public:
  // `options` reach every put_object of this queue (tests point them at a loopback server);
  // their stop token is replaced by the queue's own.
  explicit UploadQueue(PutOptions options = {});
  UploadQueue(const UploadQueue&) = delete;
  UploadQueue& operator=(const UploadQueue&) = delete;

  // Any thread; never waits for the network. Starts the uploader thread on first use.
  void submit(UploadJob job) { queue_.submit(std::move(job)); }
  // Waits until no upload runs or waits. For callers that must know the last one is done.
  void wait_idle() { queue_.wait_idle(); }
  // Abandons the running upload (its transfer ends at once), drops a waiting one, joins the
  // thread; later submits are dropped. Idempotent; also at destruction.
  void stop_and_join() { queue_.stop_and_join(); }

 private:
  PutOptions options_;
  NewestOnlyQueue<UploadJob> queue_;  // last: joined before options_ goes
};

// The program's queue, used by every mirror; stopped at exit with the other threads.
UploadQueue& default_upload_queue();

}  // namespace brevlin::backup
