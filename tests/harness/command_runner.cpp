#include "command_runner.h"

#include <future>

namespace brevlin::harness {

std::optional<InvokeReply> CommandRunner::call(InvokeRequest request) {
  auto promise = std::make_shared<std::promise<std::optional<InvokeReply>>>();
  auto future = promise->get_future();
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({std::move(request), [promise](std::optional<InvokeReply> reply) {
                       promise->set_value(std::move(reply));
                     }});
  }
  ready_.notify_one();
  return future.get();
}

void CommandRunner::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return !jobs_.empty(); });
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    std::optional<InvokeReply> reply;
    const bool handled =
        dispatch_command(command_table(), context_, job.request, [&](InvokeReply value) { reply = std::move(value); });
    job.done(handled ? std::move(reply) : std::nullopt);
  }
}

}  // namespace brevlin::harness
