#include "documents/receipt_part.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

#include "platform/os_error.h"
#include "platform/writer_hold.h"

namespace brevlin::documents {
namespace {

using platform::os_error;
using platform::OwnedFd;

constexpr std::string_view kPartPrefix = ".receipt-";
constexpr std::string_view kPartSuffix = ".part";
constexpr std::string_view kPartDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kPartRandomChars = 12;

std::string random_suffix() {
  std::random_device device;
  std::string out;
  for (std::size_t i = 0; i < kPartRandomChars; ++i) out += kPartDigits[device() % kPartDigits.size()];
  return out;
}

bool is_part_name(std::string_view name) {
  if (name.size() != kPartPrefix.size() + kPartRandomChars + kPartSuffix.size()) return false;
  if (!name.starts_with(kPartPrefix) || !name.ends_with(kPartSuffix)) return false;
  return name.substr(kPartPrefix.size(), kPartRandomChars).find_first_not_of(kPartDigits) == std::string_view::npos;
}

// The magic link through which a nameless file can be given a name.
std::string proc_link(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// True when `path` still names the file open as `fd`; false with errno ENOENT when it was
// removed (or replaced) meanwhile, or with the failed call's errno.
bool names_file(const std::string& path, int fd) {
  struct stat named {}, open {};
  if (::lstat(path.c_str(), &named) != 0 || ::fstat(fd, &open) != 0) return false;
  if (named.st_dev == open.st_dev && named.st_ino == open.st_ino) return true;
  errno = ENOENT;
  return false;
}

// A file with no name in `folder`, or nothing where the file system (or a kernel without
// O_TMPFILE, or one without /proc to link it through) does not allow one.
Result<std::optional<OwnedFd>> nameless_file(const std::string& folder) {
  OwnedFd file(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (file.get() < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR) return std::optional<OwnedFd>();
    return fail(os_error(errno));
  }
  if (::access(proc_link(file.get()).c_str(), F_OK) != 0) return std::optional<OwnedFd>();
  return std::optional<OwnedFd>(std::move(file));
}

// A named part, created exclusively and locked, never an existing file or a link. A cleaner
// that removed the new name before the lock was taken makes it start again with a new one.
Result<std::pair<OwnedFd, std::string>> named_file(const std::string& folder) {
  for (;;) {
    std::string path = folder + "/" + std::string(kPartPrefix) + random_suffix() + std::string(kPartSuffix);
    OwnedFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.get() < 0) {
      if (errno == EEXIST) continue;
      return fail(os_error(errno));
    }
    if (!platform::take_writer_hold(file.get(), true)) return fail(os_error(errno));
    if (names_file(path, file.get())) return std::pair{std::move(file), std::move(path)};
    if (errno != ENOENT) return fail(os_error(errno));
  }
}

}  // namespace

Result<ReceiptPart> ReceiptPart::create(const std::string& folder, Kind kind) {
  if (kind == Kind::Nameless) {
    auto nameless = nameless_file(folder);
    if (!nameless) return fail(nameless.error());
    if (*nameless) return ReceiptPart(std::move(**nameless), {});
  }
  auto named = named_file(folder);
  if (!named) return fail(named.error());
  return ReceiptPart(std::move(named->first), std::move(named->second));
}

ReceiptPart::ReceiptPart(ReceiptPart&& other) noexcept
    : file_(std::move(other.file_)), path_(std::exchange(other.path_, {})) {}

ReceiptPart::~ReceiptPart() {
  // Removed while still locked, so no cleaner ever finds it unlocked under its name.
  if (named()) ::unlink(path_.c_str());
}

Result<bool> ReceiptPart::link_as(const std::string& path) {
  const int linked = named() ? ::link(path_.c_str(), path.c_str())
                             : ::linkat(AT_FDCWD, proc_link(file_.get()).c_str(), AT_FDCWD, path.c_str(),
                                        AT_SYMLINK_FOLLOW);
  if (linked == 0) return true;
  if (errno == EEXIST) return false;
  return fail(os_error(errno));
}

void remove_abandoned_parts(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::directory_iterator entries(folder, ec), end; !ec && entries != end; entries.increment(ec)) {
    const std::string name = entries->path().filename().string();
    if (!is_part_name(name)) continue;
    platform::remove_unless_held(entries->path().string());
  }
}

}  // namespace brevlin::documents
