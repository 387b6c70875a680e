#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/os_error.h"
#include "platform/write_all.h"

namespace brevlin::platform {

Status replace_file_atomically(const std::string& target, std::string_view bytes, mode_t mode,
                               ExistingMode existing) {
  struct stat info {};
  if (existing == ExistingMode::Keep && ::stat(target.c_str(), &info) == 0) mode = info.st_mode & 07777;
  std::string temp = target + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail(os_error(errno));
  Status written = write_all(fd, bytes);
  if (written && ::fchmod(fd, mode) != 0) written = fail(os_error(errno));
  if (written && ::fsync(fd) != 0) written = fail(os_error(errno));
  if (::close(fd) != 0 && written) written = fail(os_error(errno));
  if (written && ::rename(temp.c_str(), target.c_str()) != 0) written = fail(os_error(errno));
  if (!written) {
    ::unlink(temp.c_str());
    return written;
  }
  sync_folder_of(target);
  return {};
}

void sync_folder_of(const std::string& target) {
  const std::string folder = std::filesystem::path(target).parent_path().string();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace brevlin::platform
