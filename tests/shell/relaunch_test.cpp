// Relaunching replaces the process with the executable and passes it no stray descriptors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shell/relaunch.h"

namespace brevlin::shell {
namespace {

namespace fs = std::filesystem;

TEST(RelaunchDeathTest, ExecsTheExecutableWithOnlyTheStandardDescriptors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char pattern[] = "/tmp/brevlin-relaunch-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const fs::path script = dir / "brevlin";
  // Exits 0 when descriptor 9 is closed in the new process, 7 when it was inherited.
  std::ofstream(script) << "#!/bin/sh\n[ -e /proc/self/fd/9 ] && exit 7\nexit 0\n";
  fs::permissions(script, fs::perms(0755));
  EXPECT_EXIT(
      {
        const int fd = ::open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
        ::dup2(fd, 9);
        relaunch(script.string());
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::exit(relaunch((dir / "missing").string())), ::testing::ExitedWithCode(1),
              "relaunch failed: No such file or directory \\(os error 2\\)");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace brevlin::shell
