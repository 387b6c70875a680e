#pragma once
// One worker thread for jobs of which only the newest matters (copies of the database): at
// most one job running and at most one waiting; a newer job takes the waiting one's place,
// so an older copy can never land after a newer one. The upload queue and the sync queue
// are both this.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>

namespace brevlin::backup {

template <class Job>
class NewestOnlyQueue {
 public:
  // Runs one job on the queue's thread; `stop` is requested by stop_and_join().
  using Run = std::function<void(Job&, std::stop_token)>;
  // Folds the waiting job into the newer one that takes its place; without it the older one
  // is simply dropped.
  using Absorb = std::function<void(Job& newer, Job&& older)>;
  // Receives a job that will never run, with the reason: "stopped" when the queue has
  // stopped, "cannot start a thread: <system text>" when its thread cannot start.
  using Drop = std::function<void(Job&&, const std::string& why)>;

  explicit NewestOnlyQueue(Run run, Absorb absorb = {}, Drop drop = {})
      : run_(std::move(run)), absorb_(std::move(absorb)), drop_(std::move(drop)) {}
  ~NewestOnlyQueue() { stop_and_join(); }
  NewestOnlyQueue(const NewestOnlyQueue&) = delete;
  NewestOnlyQueue& operator=(const NewestOnlyQueue&) = delete;

  // Any thread; never waits for a job. Starts the thread on first use.
  void submit(Job job) {
    std::unique_lock lock(mutex_);
    if (stopped_) {
      lock.unlock();
      dropped(std::move(job), "stopped");
      return;
    }
    if (waiting_ && absorb_) absorb_(job, std::move(*waiting_));
    waiting_ = std::move(job);
    if (!thread_.joinable()) {
      try {
        thread_ = std::jthread([this](std::stop_token stop) { loop(stop); });
      } catch (const std::system_error& e) {
        Job lost = std::move(*waiting_);  // no thread, no job: the next submit tries again
        waiting_.reset();
        lock.unlock();
        dropped(std::move(lost), std::string("cannot start a thread: ") + e.what());
        return;
      }
    }
    changed_.notify_all();
  }

  // Any thread. Waits until no job runs or waits (or the queue has stopped).
  void wait_idle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || (!busy_ && !waiting_); });
  }

  // Any thread but the queue's. Requests stop of the running job, drops a waiting one, joins
  // the thread; later submits are dropped. Idempotent.
  void stop_and_join() {
    std::jthread thread;
    std::optional<Job> lost;
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
      lost = std::move(waiting_);
      waiting_.reset();
      thread = std::move(thread_);
    }
    changed_.notify_all();
    if (lost) dropped(std::move(*lost), "stopped");
    if (thread.joinable()) {
      thread.request_stop();
      thread.join();
    }
  }

 private:
  void dropped(Job&& job, const std::string& why) {
    if (drop_) drop_(std::move(job), why);
  }

  void loop(std::stop_token stop) {
    for (;;) {
      std::optional<Job> job;
      {
        std::unique_lock lock(mutex_);
        if (!changed_.wait(lock, stop, [&] { return waiting_.has_value(); })) return;
        job = std::move(waiting_);
        waiting_.reset();
        busy_ = true;
      }
      run_(*job, stop);
      {
        std::lock_guard lock(mutex_);
        busy_ = false;
      }
      changed_.notify_all();
    }
  }

  Run run_;
  Absorb absorb_;
  Drop drop_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::optional<Job> waiting_;  // guarded by mutex_
  bool busy_ = false;           // guarded by mutex_
  bool stopped_ = false;        // guarded by mutex_
  std::jthread thread_;         // started under mutex_
};

}  // namespace brevlin::backup
