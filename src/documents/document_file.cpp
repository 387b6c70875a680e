#include "documents/document_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os_error.h"
#include "platform/write_all.h"

namespace brevlin::documents {

Result<std::string> write_document_file(const std::string& folder, std::int64_t seconds, std::string_view html) {
  static constexpr std::string_view kExtension = ".html";
  std::string path = folder + "/brevlin-invoice-" + std::to_string(seconds) + "-XXXXXX" + std::string(kExtension);
  // mkostemps opens with O_CREAT | O_EXCL and mode 0600: an existing name or link is never used.
  const int fd = ::mkostemps(path.data(), static_cast<int>(kExtension.size()), O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return fail(platform::os_error(errno));
  Status written = platform::write_all(fd, html);
  if (::close(fd) != 0 && written) written = fail(platform::os_error(errno));
  if (!written) {
    ::unlink(path.c_str());
    return fail(written.error());
  }
  return path;
}

}  // namespace brevlin::documents
