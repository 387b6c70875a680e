#include "shell/web_extension_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/atomic_file.h"
#include "platform/os_error.h"

namespace brevlin::shell {

Status install_web_extension(const std::string& folder, std::string_view module) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path parent = fs::path(folder).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (ec) return fail(platform::os_error(ec.value()));
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail(platform::os_error(errno));
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return fail(platform::os_error(errno));
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return fail(kUnsafeExtensionFolder);
  }
  return platform::replace_file_unless_same(folder + "/" + kPageChannelModuleFile, module, 0600,
                                            platform::ExistingMode::Override);
}

}  // namespace brevlin::shell
