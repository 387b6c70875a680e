#include "command_runner.h"

#include <future>
#include <memory>

namespace brevlin::harness {

CommandRunner::CommandRunner(CommandContext& context)
    : context_(context), workers_([this](std::function<void()> task) { post(std::move(task)); }) {
  context_.workers = &workers_;
}

void CommandRunner::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  ready_.notify_one();
}

std::optional<InvokeReply> CommandRunner::call(InvokeRequest request) {
  auto promise = std::make_shared<std::promise<std::optional<InvokeReply>>>();
  auto future = promise->get_future();
  post([this, promise, request = std::move(request)] {
    const bool handled = dispatch_command(command_table(), context_, request,
                                          [promise](InvokeReply value) { promise->set_value(std::move(value)); });
    if (!handled) promise->set_value(std::nullopt);
  });
  return future.get();
}

void CommandRunner::run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return !tasks_.empty(); });
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

}  // namespace brevlin::harness
