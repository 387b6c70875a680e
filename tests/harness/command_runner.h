#pragma once
// Runs commands through the real dispatcher on one thread, one at a time, as the shell's main
// thread would; any thread may submit a call and wait for its reply. Commands whose rows run
// on a worker thread get the runner's own workers, which hand their replies back to the
// command thread as the shell's workers hand them to the main loop.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "shell/dispatch/command_workers.h"
#include "shell/dispatch/dispatch.h"

namespace brevlin::harness {

class CommandRunner {
 public:
  // Sets `context.workers` to the runner's workers for as long as the runner lives.
  explicit CommandRunner(CommandContext& context);

  // Any thread. Nothing when the name is not a command (the dispatcher did not handle it).
  std::optional<InvokeReply> call(InvokeRequest request);
  // The command thread: runs submitted calls and worker replies forever.
  [[noreturn]] void run();

 private:
  void post(std::function<void()> task);

  CommandContext& context_;  // used by the command thread only
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;  // guarded by mutex_
  CommandWorkers workers_;
};

}  // namespace brevlin::harness
