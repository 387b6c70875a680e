#pragma once
// A point where copies stop until the test lets them go: its hook counts each copy that
// reaches it and holds it there while the stall is closed.
#include <condition_variable>
#include <functional>
#include <mutex>

namespace brevlin::testing {

class Stall {
 public:
  std::function<void()> hook() {
    return [this] {
      std::unique_lock lock(mutex_);
      ++arrived_;
      changed_.notify_all();
      changed_.wait(lock, [&] { return open_; });
    };
  }
  // Waits until `count` copies in all have reached the hook.
  void wait_arrived(int count = 1) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return arrived_ >= count; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  int arrived() {
    std::lock_guard lock(mutex_);
    return arrived_;
  }
  ~Stall() { release(); }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int arrived_ = 0;
  bool open_ = false;
};

}  // namespace brevlin::testing
