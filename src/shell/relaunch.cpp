#include "shell/relaunch.h"

#include <linux/close_range.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/os_error.h"

namespace brevlin::shell {

int relaunch(const std::string& executable) {
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  char program[] = "brevlin";
  char* argv[] = {program, nullptr};
  execv(executable.c_str(), argv);
  std::fprintf(stderr, "relaunch failed: %s\n", platform::os_error(errno).c_str());
  return 1;
}

}  // namespace brevlin::shell
