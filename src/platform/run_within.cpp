#include "platform/run_within.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace brevlin::platform {

bool run_within(std::chrono::milliseconds bound, std::function<void()> work) {
  struct State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;  // guarded by mutex
  };
  auto state = std::make_shared<State>();
  // The thread owns the work and the state: both outlive this call when the bound passes.
  auto body = [state, work = std::move(work)] {
    work();
    std::lock_guard lock(state->mutex);
    state->done = true;
    state->ended.notify_all();
  };
  std::thread thread;
  try {
    thread = std::thread(body);
  } catch (const std::system_error&) {
    body();
    return true;
  }
  std::unique_lock lock(state->mutex);
  if (state->ended.wait_for(lock, bound, [&] { return state->done; })) {
    lock.unlock();
    thread.join();
    return true;
  }
  thread.detach();
  return false;
}

}  // namespace brevlin::platform
