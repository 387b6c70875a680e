#pragma once
// A request to stop that a background thread can wait on: its pauses end at once when the
// program asks it to stop, so the thread can be joined without waiting out a long sleep.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace brevlin::platform {

class StopSignal {
 public:
  // Any thread; wakes every waiter. Once requested, the stop stays requested.
  void request();
  bool requested() const;
  // Waits up to `timeout`; true when a stop has been requested (at once if it already was).
  bool wait_for(std::chrono::milliseconds timeout) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool requested_ = false;  // guarded by mutex_
};

}  // namespace brevlin::platform
