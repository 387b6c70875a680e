#include "shell/dispatch/command_workers.h"

#include <exception>
#include <system_error>
#include <utility>

namespace brevlin {

CommandWorkers::CommandWorkers(Handoff to_reply_thread) : to_reply_thread_(std::move(to_reply_thread)) {}

CommandWorkers::~CommandWorkers() { stop_and_join(); }

void CommandWorkers::reap_finished() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (*it->done) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

void CommandWorkers::submit(Job job, Deliver deliver) {
  std::unique_lock lock(mutex_);
  if (stopped_) {
    lock.unlock();
    deliver(fail(kWorkersStopped));
    return;
  }
  reap_finished();
  auto done = std::make_shared<bool>(false);
  auto reply = std::make_shared<Deliver>(std::move(deliver));
  auto run = [this, done, reply, job = std::move(job)](std::stop_token stop) {
    Result<Json> outcome = fail(kWorkersStopped);
    try {
      outcome = job(stop);
    } catch (const std::exception& e) {
      outcome = fail(e.what());
    } catch (...) {
      outcome = fail("command failed");
    }
    std::lock_guard guard(mutex_);
    if (!stopped_) {
      to_reply_thread_([reply, outcome = std::move(outcome)]() mutable { (*reply)(std::move(outcome)); });
    }
    *done = true;
  };
  try {
    workers_.push_back({std::jthread(std::move(run)), done});
  } catch (const std::system_error& e) {
    lock.unlock();
    (*reply)(fail(std::string("cannot start a worker thread: ") + e.what()));
  }
}

void CommandWorkers::stop_and_join() {
  std::list<Worker> running;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    running.swap(workers_);
  }
  for (auto& worker : running) worker.thread.request_stop();
  for (auto& worker : running) worker.thread.join();
}

}  // namespace brevlin
