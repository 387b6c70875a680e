#pragma once
// brevlin::CommandWorkers: the threads that run the bodies of commands whose table row says
// RunOn::Worker (commands that wait for the network or copy large files), so the window stays
// live meanwhile. Each job gets a thread of its own; its outcome goes back to the thread that
// owns replies through the `to_reply_thread` hand-off given at construction (in the shell,
// a post to the GTK main loop). Worker threads never touch GTK.
//
// Lifetime: the owner calls stop_and_join() before the program ends (and before anything the
// bodies use, such as the CommandContext, is destroyed): it requests stop on every running
// body's std::stop_token and waits for each thread, so no thread using SQLite, libcurl or
// OpenSSL outlives the program. Replies of jobs that end after that are dropped unsent.
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "store/json.h"
#include "base/result.h"

namespace brevlin {

class CommandWorkers {
 public:
  using Job = std::function<Result<Json>(std::stop_token)>;
  using Deliver = std::function<void(Result<Json>)>;
  // Any thread may call the hand-off; it must run the closure once on the reply thread.
  using Handoff = std::function<void(std::function<void()>)>;

  explicit CommandWorkers(Handoff to_reply_thread);
  ~CommandWorkers();  // stop_and_join()
  CommandWorkers(const CommandWorkers&) = delete;
  CommandWorkers& operator=(const CommandWorkers&) = delete;

  // Reply thread. Starts `job` on a new thread; `deliver` later receives its outcome on the
  // reply thread. After stop_and_join() the job does not run and `deliver` is called at once
  // with an error. A thread that cannot start is delivered as an error, never thrown.
  void submit(Job job, Deliver deliver);

  // Reply thread, once at the end. Idempotent.
  void stop_and_join();

 private:
  struct Worker {
    std::jthread thread;
    std::shared_ptr<bool> done;  // guarded by mutex_
  };
  void reap_finished();  // joins threads whose job has ended; caller holds mutex_

  Handoff to_reply_thread_;
  std::mutex mutex_;
  bool stopped_ = false;      // guarded by mutex_
  std::list<Worker> workers_;  // guarded by mutex_
};

inline constexpr const char* kWorkersStopped = "the application is quitting";

}  // namespace brevlin
