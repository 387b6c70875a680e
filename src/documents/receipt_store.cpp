#include "documents/receipt_store.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "documents/receipt_part.h"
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

}  // namespace

std::string receipts_folder() { return brevlin_dir() + "/receipts"; }

Result<std::string> store_receipt(const std::string& folder, std::int64_t seconds, const std::string& name,
                                  std::string_view bytes) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) return fail(os_error(made.value()));

  remove_abandoned_parts(folder);
  auto part = ReceiptPart::create(folder);
  if (!part) return fail(part.error());
  if (auto written = platform::write_all(part->fd(), bytes); !written) return fail(written.error());
  if (::fsync(part->fd()) != 0) return fail(os_error(errno));
  // Linking never replaces what is there, so a taken name moves on to the next candidate.
  for (int n = 1;; ++n) {
    std::string stored = candidate(seconds, name, n);
    auto linked = part->link_as(folder + "/" + stored);
    if (!linked) return fail(linked.error());
    if (*linked) return stored;
  }
}

}  // namespace brevlin::documents
