#pragma once
// Runs commands through the real dispatcher on one thread, one at a time, as the shell's main
// thread would; any thread may submit a call and wait for its reply.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "shell/dispatch/dispatch.h"

namespace brevlin::harness {

class CommandRunner {
 public:
  explicit CommandRunner(CommandContext& context) : context_(context) {}

  // Any thread. Nothing when the name is not a command (the dispatcher did not handle it).
  std::optional<InvokeReply> call(InvokeRequest request);
  // The command thread: runs submitted calls forever.
  [[noreturn]] void run();

 private:
  struct Job {
    InvokeRequest request;
    std::function<void(std::optional<InvokeReply>)> done;
  };
  CommandContext& context_;  // used by the command thread only
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;  // guarded by mutex_
};

}  // namespace brevlin::harness
