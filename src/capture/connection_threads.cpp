#include "capture/connection_threads.h"

#include <sys/socket.h>
#include <unistd.h>

#include <system_error>
#include <vector>

namespace brevlin::capture {

ConnectionThreads::~ConnectionThreads() { join_all(); }

bool ConnectionThreads::start(int fd, std::function<void(int fd)> serve) {
  join_finished();
  std::lock_guard lock(mutex_);
  const std::uint64_t id = next_++;
  Running& entry = running_[id];
  entry.fd = fd;
  try {
    // The new thread waits for mutex_ before it marks itself finished, so its entry is whole.
    entry.thread = std::thread([this, id, fd, serve = std::move(serve)] {
      serve(fd);
      std::lock_guard finished(mutex_);
      ::close(fd);
      running_[id].fd = -1;
    });
  } catch (const std::system_error&) {
    running_.erase(id);
    ::close(fd);
    return false;
  }
  return true;
}

void ConnectionThreads::wake_all() {
  std::lock_guard lock(mutex_);
  for (const auto& [id, entry] : running_) {
    if (entry.fd >= 0) ::shutdown(entry.fd, SHUT_RD);
  }
}

void ConnectionThreads::join_finished() {
  std::vector<std::thread> finished;
  {
    std::lock_guard lock(mutex_);
    for (auto it = running_.begin(); it != running_.end();) {
      if (it->second.fd >= 0) {
        ++it;
        continue;
      }
      finished.push_back(std::move(it->second.thread));
      it = running_.erase(it);
    }
  }
  for (auto& thread : finished) thread.join();
}

void ConnectionThreads::join_all() {
  std::vector<std::thread> all;
  {
    std::lock_guard lock(mutex_);
    // The entries stay until every thread has ended: a running thread still marks its own.
    for (auto& [id, entry] : running_) {
      if (entry.thread.joinable()) all.push_back(std::move(entry.thread));
    }
  }
  for (auto& thread : all) thread.join();
  std::lock_guard lock(mutex_);
  running_.clear();
}

}  // namespace brevlin::capture
