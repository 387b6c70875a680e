#include "backup/sync_queue.h"

#include <cstdio>

#include "backup/mirror.h"
#include "backup/partial_copies.h"
#include "backup/snapshot.h"
#include "store/db.h"

namespace brevlin::backup {
namespace {

constexpr const char* kStopped = "stopped";

Status copy_to_folder(const SyncJob& job, std::stop_token stop, const std::function<void()>& before_rename) {
  if (auto made = create_folder(job.folder); !made) return made;
  remove_partial_copies(job.folder, [](std::string_view name) { return name == kSyncCopyName; });
  auto db = Db::open_file(job.db_path);
  if (!db) return fail(db.error());
  return snapshot_database(*db, job.db_path, job.folder + "/" + kSyncCopyName, stop, before_rename);
}

}  // namespace

void SyncOutcome::settle(Status outcome) {
  {
    std::lock_guard lock(mutex_);
    outcome_ = std::move(outcome);
  }
  settled_.notify_all();
}

Status SyncOutcome::wait(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  if (!settled_.wait(lock, stop, [&] { return outcome_.has_value(); })) return fail(kStopped);
  return *outcome_;
}

SyncQueue::SyncQueue(std::function<void()> before_rename)
    : before_rename_(std::move(before_rename)),
      queue_([this](Pending& pending, std::stop_token stop) { copy(pending, stop); },
             // A waiting request is covered by the newer one: its callers get that copy's outcome.
             [](Pending& newer, Pending&& older) {
               newer.outcomes.insert(newer.outcomes.begin(), older.outcomes.begin(), older.outcomes.end());
               newer.awaited = newer.awaited || older.awaited;
             },
             [](Pending&& lost, const std::string& why) {
               for (auto& outcome : lost.outcomes) outcome->settle(fail(why));
             }) {}

std::shared_ptr<SyncOutcome> SyncQueue::submit(SyncJob job, bool awaited) {
  auto outcome = std::make_shared<SyncOutcome>();
  queue_.submit({std::move(job), {outcome}, awaited});
  return outcome;
}

void SyncQueue::copy(Pending& pending, std::stop_token stop) {
  const Status copied = copy_to_folder(pending.job, stop, before_rename_);
  if (copied && pending.job.upload && pending.job.uploads != nullptr) pending.job.uploads->submit(*pending.job.upload);
  if (!copied && !pending.awaited && !stop.stop_requested()) {
    std::fprintf(stderr, "sync folder copy failed: %s\n", copied.error().c_str());
  }
  for (auto& outcome : pending.outcomes) outcome->settle(copied);
}

SyncQueue& default_sync_queue() {
  static SyncQueue queue;
  return queue;
}

}  // namespace brevlin::backup
