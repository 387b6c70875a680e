#include "backup/sync_queue.h"

#include <cstdio>
#include <system_error>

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

SyncQueue::SyncQueue(std::function<void()> before_rename) : before_rename_(std::move(before_rename)) {}

SyncQueue::~SyncQueue() { stop_and_join(); }

std::shared_ptr<SyncOutcome> SyncQueue::submit(SyncJob job, bool awaited) {
  auto outcome = std::make_shared<SyncOutcome>();
  std::unique_lock lock(mutex_);
  if (stopped_) {
    lock.unlock();
    outcome->settle(fail(kStopped));
    return outcome;
  }
  // A waiting request is covered by this newer one: its callers get this copy's outcome.
  Pending next{std::move(job), {}, awaited};
  if (waiting_) {
    next.outcomes = std::move(waiting_->outcomes);
    next.awaited = next.awaited || waiting_->awaited;
  }
  next.outcomes.push_back(outcome);
  waiting_ = std::move(next);
  if (!thread_.joinable()) {
    try {
      thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
    } catch (const std::system_error& e) {
      Pending dropped = std::move(*waiting_);
      waiting_.reset();
      lock.unlock();
      for (auto& each : dropped.outcomes) each->settle(fail(std::string("cannot start the sync thread: ") + e.what()));
      return outcome;
    }
  }
  changed_.notify_all();
  return outcome;
}

void SyncQueue::run(std::stop_token stop) {
  for (;;) {
    Pending pending;
    {
      std::unique_lock lock(mutex_);
      if (!changed_.wait(lock, stop, [&] { return waiting_.has_value(); })) return;
      pending = std::move(*waiting_);
      waiting_.reset();
      busy_ = true;
    }
    const Status copied = copy_to_folder(pending.job, stop, before_rename_);
    if (copied && pending.job.upload && pending.job.uploads != nullptr) pending.job.uploads->submit(*pending.job.upload);
    if (!copied && !pending.awaited && !stop.stop_requested()) {
      std::fprintf(stderr, "sync folder copy failed: %s\n", copied.error().c_str());
    }
    for (auto& outcome : pending.outcomes) outcome->settle(copied);
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
    }
    changed_.notify_all();
  }
}

void SyncQueue::wait_idle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopped_ || (!busy_ && !waiting_); });
}

void SyncQueue::stop_and_join() {
  std::jthread thread;
  std::optional<Pending> dropped;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    dropped = std::move(waiting_);
    waiting_.reset();
    thread = std::move(thread_);
  }
  changed_.notify_all();
  if (dropped) {
    for (auto& outcome : dropped->outcomes) outcome->settle(fail(kStopped));
  }
  if (thread.joinable()) {
    thread.request_stop();
    thread.join();
  }
}

SyncQueue& default_sync_queue() {
  static SyncQueue queue;
  return queue;
}

}  // namespace brevlin::backup
