#pragma once
// brevlin::DatabaseThread: the one thread that runs the bodies of commands that work on the
// database (load, save, settings, backups list, restore), one at a time and in the order the
// page sent them, so a load sent after a save sees that save and two saves never swap. The
// window's thread only hands the call's text over and later the reply's text back; parsing a
// large message, the body and building the reply all happen here.
//
// Lifetime: the owner calls finish_and_join() once the event loop has ended (and before
// anything the jobs use is destroyed): every job already queued still runs to its end, so a
// save the page sent just before a quit is written, and then the thread is joined. Later
// submissions are refused.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace brevlin {

class DatabaseThread {
 public:
  // Any thread may call the hand-off; it must run the closure once on the reply thread.
  using Handoff = std::function<void(std::function<void()>)>;
  // Runs on the database thread and returns what then runs on the reply thread (the reply).
  // A job catches its own failures: one that throws is reported on standard error and its
  // caller gets no reply.
  using Job = std::function<std::function<void()>()>;

  explicit DatabaseThread(Handoff to_reply_thread);
  ~DatabaseThread();  // finish_and_join()
  DatabaseThread(const DatabaseThread&) = delete;
  DatabaseThread& operator=(const DatabaseThread&) = delete;

  // Any thread. Queues `job` behind every job submitted before it; false, without running
  // it, once finish_and_join() has begun (the caller replies itself).
  bool submit(Job job);

  // Runs what is queued to its end, then joins the thread. Idempotent; not from a job.
  void finish_and_join();

 private:
  void run();

  Handoff to_reply_thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;  // guarded by mutex_
  bool finishing_ = false;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace brevlin
