#include "documents/receipt_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "platform/os_error.h"
#include "platform/write_all.h"
#include "store/home.h"

namespace brevlin::documents {
namespace {

using platform::os_error;

// The n-th candidate for a stored name: the plain one first, then a counter before the extension.
std::string candidate(std::int64_t seconds, const std::string& name, int n) {
  const std::string prefix = std::to_string(seconds) + "_";
  if (n == 1) return prefix + name;
  const auto dot = name.rfind('.');
  const bool has_extension = dot != std::string::npos && dot > 0;
  const std::string stem = has_extension ? name.substr(0, dot) : name;
  const std::string extension = has_extension ? name.substr(dot) : "";
  return prefix + stem + "-" + std::to_string(n) + extension;
}

std::string random_suffix() {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device device;
  std::string out;
  for (int i = 0; i < 12; ++i) out += kDigits[device() % 36];
  return out;
}

// A new file of ours beside the receipts, never an existing one or a link.
Result<std::string> create_temporary(const std::string& folder, int& fd) {
  for (;;) {
    std::string path = folder + "/.receipt-" + random_suffix() + ".part";
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return path;
    if (errno != EEXIST) return fail(os_error(errno));
  }
}

Status write_synced(int fd, std::string_view bytes) {
  Status written = platform::write_all(fd, bytes);
  if (written && ::fsync(fd) != 0) written = fail(os_error(errno));
  if (::close(fd) != 0 && written) written = fail(os_error(errno));
  return written;
}

}  // namespace

std::string receipts_folder() { return brevlin_dir() + "/receipts"; }

Result<std::string> store_receipt(const std::string& folder, std::int64_t seconds, const std::string& name,
                                  std::string_view bytes) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) return fail(os_error(made.value()));

  int fd = -1;
  auto temporary = create_temporary(folder, fd);
  if (!temporary) return fail(temporary.error());
  if (auto written = write_synced(fd, bytes); !written) {
    ::unlink(temporary->c_str());
    return fail(written.error());
  }
  // link() never replaces what is there, so a taken name moves on to the next candidate.
  for (int n = 1;; ++n) {
    std::string stored = candidate(seconds, name, n);
    if (::link(temporary->c_str(), (folder + "/" + stored).c_str()) == 0) {
      ::unlink(temporary->c_str());
      return stored;
    }
    if (errno != EEXIST) {
      const int code = errno;
      ::unlink(temporary->c_str());
      return fail(os_error(code));
    }
  }
}

}  // namespace brevlin::documents
