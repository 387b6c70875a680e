#include "platform/writer_hold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/memory_file.h"

namespace brevlin::platform {
namespace {

// The byte the lock covers: 1 TiB in, beyond any file this program writes and far from the
// bytes at 1 GiB where SQLite locks a database file.
constexpr off_t kHeldByte = off_t{1} << 40;

}  // namespace

bool take_writer_hold(int fd, bool wait) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kHeldByte;
  lock.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

void remove_unless_held(const std::string& path) {
  const OwnedFd file(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) return;
  struct stat opened {};
  struct stat named {};
  // Still the file that was opened (not replaced meanwhile), and nobody writes it; closing
  // the descriptor drops the hold again.
  if (::fstat(file.get(), &opened) == 0 && S_ISREG(opened.st_mode) && take_writer_hold(file.get(), false) &&
      ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
    ::unlink(path.c_str());
  }
}

}  // namespace brevlin::platform
