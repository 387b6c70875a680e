#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/os_error.h"
#include "platform/read_file.h"
#include "platform/write_all.h"

namespace brevlin::platform {
namespace {

// mkostemp replaces the six X's; remove_stale_temporaries recognises the same names.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryRandomChars = 6;

}  // namespace

Status replace_file_atomically(const std::string& target, std::string_view bytes, mode_t mode,
                               ExistingMode existing) {
  struct stat info {};
  if (existing == ExistingMode::Keep && ::stat(target.c_str(), &info) == 0) mode = info.st_mode & 07777;
  std::string temp = target + std::string(kTemporaryMark) + std::string(kTemporaryRandomChars, 'X');
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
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

Status replace_file_unless_same(const std::string& target, std::string_view bytes, mode_t mode,
                                ExistingMode existing) {
  if (const auto held = read_file(target); held && *held == bytes) return {};
  return replace_file_atomically(target, bytes, mode, existing);
}

void sync_folder_of(const std::string& target) {
  const std::string folder = std::filesystem::path(target).parent_path().string();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void remove_stale_temporaries(const std::string& target) {
  namespace fs = std::filesystem;
  const fs::path path(target);
  const std::string prefix = path.filename().string() + std::string(kTemporaryMark);
  std::error_code ec;
  fs::directory_iterator entries(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec);
  if (ec) return;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (name.size() != prefix.size() + kTemporaryRandomChars || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code ignored;
    if (entry.is_regular_file(ignored)) fs::remove(entry.path(), ignored);
  }
}

}  // namespace brevlin::platform
