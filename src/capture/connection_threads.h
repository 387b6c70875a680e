#pragma once
// The capture server's connection threads: each runs one exchange on its socket and closes
// it; the server reaps finished threads as it accepts and joins them all when it stops.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace brevlin::capture {

class ConnectionThreads {
 public:
  ConnectionThreads() = default;
  ~ConnectionThreads();  // join_all()
  ConnectionThreads(const ConnectionThreads&) = delete;
  ConnectionThreads& operator=(const ConnectionThreads&) = delete;

  // Joins the threads that have finished, then runs serve(fd) on a new thread, which closes fd
  // afterwards. False (fd closed at once) when the system refuses another thread. One thread
  // (the listener) starts them.
  bool start(int fd, std::function<void(int fd)> serve);
  // Shuts the read side of every connection still open, so a thread waiting for its client's
  // bytes goes on at once with what it has. Any thread.
  void wake_all();
  // Waits for every thread started so far. Not from a connection thread.
  void join_all();

 private:
  struct Running {
    std::thread thread;
    int fd = -1;  // -1 once the thread has closed its socket and touches nothing here any more
  };
  void join_finished();

  std::mutex mutex_;
  // A socket is closed only under mutex_ and leaves this map's open entries at that moment, so
  // wake_all never shuts down a descriptor number that now belongs to another file.
  std::map<std::uint64_t, Running> running_;  // guarded by mutex_
  std::uint64_t next_ = 0;                    // guarded by mutex_
};

}  // namespace brevlin::capture
