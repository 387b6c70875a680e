#pragma once
// Bytes handed to another process as a file descriptor: an anonymous file in memory, which
// the other side reads in one go instead of receiving the bytes a message at a time.
#include <cstddef>
#include <string_view>

#include "base/result.h"

namespace brevlin::platform {

// A file descriptor closed when its owner goes.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.release()) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept;
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd();

  int get() const { return fd_; }
  // Gives up ownership: the caller closes the descriptor.
  int release();

 private:
  int fd_;
};

// The error of a memory file that holds fewer bytes than its sender said.
inline constexpr const char* kShortMemoryFile = "the shared memory file holds fewer bytes than were sent";

// Any thread. An anonymous memory file (close-on-exec) holding `bytes`. Error: the system's
// "<message> (os error <code>)".
Result<OwnedFd> memory_file_with(std::string_view bytes);

// Any thread. Reads `size` bytes from the start of `fd` into `into` with positioned reads, so
// a file its sender shrinks meanwhile gives an error, never a fault as a mapping would:
// kShortMemoryFile when the file ends first, else the system's text. Bytes past `size` are
// not read.
Status read_memory_file(int fd, char* into, std::size_t size);

}  // namespace brevlin::platform
