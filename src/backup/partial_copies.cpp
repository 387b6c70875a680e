#include "backup/partial_copies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/os_error.h"
#include "platform/writer_hold.h"

namespace brevlin::backup {
namespace {

constexpr const char* kTempInfix = ".tmp-";
constexpr std::size_t kTempRandom = 6;  // mkostemp's XXXXXX
constexpr int kCreateAttempts = 4;

// Held by this process's sweeps and by creation until the new file is locked.
std::mutex& sweep_mutex() {
  static std::mutex mutex;
  return mutex;
}

bool temp_random_part(std::string_view tail) {
  if (tail.size() != kTempRandom) return false;
  for (char c : tail) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

// The target name inside ".<name>.tmp-XXXXXX", or empty when `entry` is not such a name.
std::string_view target_of(std::string_view entry) {
  const std::size_t infix = std::string_view(kTempInfix).size();
  if (entry.size() < 1 + infix + kTempRandom || entry.front() != '.') return {};
  const std::size_t at = entry.size() - kTempRandom - infix;
  if (entry.substr(at, infix) != kTempInfix || !temp_random_part(entry.substr(at + infix))) return {};
  return entry.substr(1, at - 1);
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

Result<PartialCopy> PartialCopy::create_beside(const std::string& target) {
  const std::filesystem::path at(target);
  const std::string pattern = (at.parent_path() / ("." + at.filename().string() + kTempInfix + "XXXXXX")).string();
  std::lock_guard lock(sweep_mutex());
  int code = EAGAIN;
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string path = pattern;
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return fail(platform::os_error(errno));
    struct stat info {};
    // Another process's sweep may have found the file in the moment before its lock: then it
    // holds the lock or has removed the file, and a fresh name is taken.
    if (platform::take_writer_hold(fd, false) && ::fstat(fd, &info) == 0 && info.st_nlink > 0) return PartialCopy(std::move(path), fd);
    code = errno != 0 ? errno : EAGAIN;
    ::close(fd);
  }
  return fail(platform::os_error(code));
}

PartialCopy::PartialCopy(PartialCopy&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), committed_(other.committed_) {}

PartialCopy::~PartialCopy() {
  if (fd_ < 0) return;
  if (!committed_) ::unlink(path_.c_str());  // still locked, so no sweep can race it
  ::close(fd_);
}

Status PartialCopy::commit(const std::string& target) {
  if (::rename(path_.c_str(), target.c_str()) != 0) return fail(platform::os_error(errno));
  committed_ = true;
  return {};
}

void remove_partial_copies(const std::string& folder, const std::function<bool(std::string_view)>& of_target) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return;
  std::lock_guard lock(sweep_mutex());
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    const std::string_view target = target_of(name);
    if (target.empty() || !of_target(target)) continue;
    platform::remove_unless_held(folder + "/" + std::string(name));
  }
}

}  // namespace brevlin::backup
