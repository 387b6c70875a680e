#include "shell/dispatch/database_thread.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace brevlin {

DatabaseThread::DatabaseThread(Handoff to_reply_thread)
    : to_reply_thread_(std::move(to_reply_thread)), thread_([this] { run(); }) {}

DatabaseThread::~DatabaseThread() { finish_and_join(); }

bool DatabaseThread::submit(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (finishing_) return false;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void DatabaseThread::finish_and_join() {
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void DatabaseThread::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return finishing_ || !queue_.empty(); });
      if (queue_.empty()) return;  // finishing, and nothing is left
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      std::function<void()> reply = job();
      // The job's captures (a large message among them) are freed here, not on the window's thread.
      job = nullptr;
      if (reply) to_reply_thread_(std::move(reply));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "database job failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "database job failed\n");
    }
  }
}

}  // namespace brevlin
