#include "platform/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os_error.h"
#include "platform/write_all.h"

namespace brevlin::platform {

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

OwnedFd::~OwnedFd() {
  if (fd_ >= 0) ::close(fd_);
}

int OwnedFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

Result<OwnedFd> memory_file_with(std::string_view bytes) {
  OwnedFd file(::memfd_create("brevlin-bridge", MFD_CLOEXEC));
  if (file.get() < 0) return fail(os_error(errno));
  if (auto written = write_all(file.get(), bytes); !written) return fail(written.error());
  return file;
}

Status read_memory_file(int fd, char* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, into + done, size - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(os_error(errno));
    }
    if (n == 0) return fail(kShortMemoryFile);
    done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace brevlin::platform
