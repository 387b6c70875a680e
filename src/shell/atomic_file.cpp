#include "shell/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/os_error.h"

namespace brevlin::shell {
namespace {

Status write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(platform::os_error(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace

Status replace_file_atomically(const std::string& target, std::string_view bytes, mode_t new_mode) {
  struct stat info {};
  const mode_t mode = ::stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : new_mode;
  std::string temp = target + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail(platform::os_error(errno));
  Status written = write_all(fd, bytes);
  if (written && ::fchmod(fd, mode) != 0) written = fail(platform::os_error(errno));
  if (written && ::fsync(fd) != 0) written = fail(platform::os_error(errno));
  if (::close(fd) != 0 && written) written = fail(platform::os_error(errno));
  if (written && ::rename(temp.c_str(), target.c_str()) != 0) written = fail(platform::os_error(errno));
  if (!written) {
    ::unlink(temp.c_str());
    return written;
  }
  const std::string folder = std::filesystem::path(target).parent_path().string();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace brevlin::shell
