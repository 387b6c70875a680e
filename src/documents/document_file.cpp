#include "documents/document_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/os_error.h"
#include "platform/write_all.h"

namespace brevlin::documents {
namespace {

constexpr std::string_view kDocumentPrefix = "brevlin-invoice-";
constexpr std::string_view kDocumentExtension = ".html";

// "brevlin-invoice-{seconds}.html" or "brevlin-invoice-{seconds}-XXXXXX.html".
bool is_document_name(std::string_view name) {
  if (!name.starts_with(kDocumentPrefix) || !name.ends_with(kDocumentExtension)) return false;
  name = name.substr(kDocumentPrefix.size(), name.size() - kDocumentPrefix.size() - kDocumentExtension.size());
  const auto dash = name.find('-');
  const auto digits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const auto alphanumerics = [](std::string_view text) {
    return text.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") ==
           std::string_view::npos;
  };
  if (!digits(name.substr(0, dash))) return false;
  if (dash == std::string_view::npos) return true;
  const std::string_view random = name.substr(dash + 1);
  return random.size() == 6 && alphanumerics(random);
}

}  // namespace

Result<std::string> write_document_file(const std::string& folder, std::int64_t seconds, std::string_view html) {
  std::string path =
      folder + "/" + std::string(kDocumentPrefix) + std::to_string(seconds) + "-XXXXXX" + std::string(kDocumentExtension);
  // mkostemps opens with O_CREAT | O_EXCL and mode 0600: an existing name or link is never used.
  const int fd = ::mkostemps(path.data(), static_cast<int>(kDocumentExtension.size()), O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return fail(platform::os_error(errno));
  Status written = platform::write_all(fd, html);
  if (::close(fd) != 0 && written) written = fail(platform::os_error(errno));
  if (!written) {
    ::unlink(path.c_str());
    return fail(written.error());
  }
  return path;
}

void remove_old_documents(const std::string& folder, std::int64_t now) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  DIR* entries = ::fdopendir(dir);
  if (entries == nullptr) {
    ::close(dir);
    return;
  }
  const uid_t user = ::geteuid();
  while (const dirent* entry = ::readdir(entries)) {
    if (!is_document_name(entry->d_name)) continue;
    struct stat info {};
    if (::fstatat(dir, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != user || info.st_mtim.tv_sec >= now - kDocumentKeptSeconds) continue;
    ::unlinkat(dir, entry->d_name, 0);
  }
  ::closedir(entries);  // closes `dir` too
}

}  // namespace brevlin::documents
