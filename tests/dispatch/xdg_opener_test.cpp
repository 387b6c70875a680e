#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/opener.h"
#include "support/saved_env.h"
#include "support/temp_home.h"

namespace brevlin {
namespace {

// Children of this process that still exist (running or zombie), from /proc.
int live_children() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (comm) state ppid ...": comm may hold spaces, so read after the last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    int ppid = 0;
    rest >> state >> ppid;
    if (ppid == ::getpid()) ++count;
  }
  return count;
}

class XdgOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bin = home.path() / "bin";
    std::filesystem::create_directories(bin);
    ::setenv("PATH", bin.c_str(), 1);
  }

  void fake_xdg_open() {
    const auto script = bin / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << (home.path() / "opened").string()
                          << ".tmp\" && /bin/mv \"" << (home.path() / "opened").string() << ".tmp\" \""
                          << (home.path() / "opened").string() << "\"\n";
    ::chmod(script.c_str(), 0755);
  }
  std::string opened() {
    for (int i = 0; i < 200 && !std::filesystem::exists(home.path() / "opened"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(home.path() / "opened");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  testing::TempHome home;
  std::filesystem::path bin;
  testing::SavedEnv path_{"PATH"};
};

TEST_F(XdgOpenerTest, PassesTheTargetAsOneArgumentAndReapsTheChild) {
  fake_xdg_open();
  const std::string target = "/tmp/a file; rm -rf ~ $(id) `id` 'q'";
  auto opener = platform::make_xdg_opener();
  ASSERT_TRUE(opener->open(target).ok());
  EXPECT_EQ(opened(), "1|" + target);
  int children = live_children();
  for (int i = 0; i < 300 && children != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    children = live_children();
  }
  EXPECT_EQ(children, 0) << "xdg-open was left as a zombie";
}

TEST_F(XdgOpenerTest, TheChildHoldsNoDescriptorOfOursEvenOneWithoutCloseOnExec) {
  // A stand-in that lists what its descriptors point at.
  const auto script = bin / "xdg-open";
  const std::string out = (home.path() / "opened").string();
  std::ofstream(script) << "#!/bin/sh\nfor fd in /proc/$$/fd/*; do /bin/readlink \"$fd\"; done > \"" << out
                        << ".tmp\"\n/bin/mv \"" << out << ".tmp\" \"" << out << "\"\n";
  ::chmod(script.c_str(), 0755);
  const auto secrets = home.brevlin_dir() / ".secrets.json";
  std::filesystem::create_directories(home.brevlin_dir());
  std::ofstream(secrets) << R"({"smtpPass":"hunter2"})";
  // Held open by another part of the program at the moment of the spawn, inheritable.
  const int held = ::open(secrets.c_str(), O_RDONLY);
  ASSERT_GE(held, 3);
  ASSERT_TRUE(platform::make_xdg_opener()->open("/tmp").ok());
  const std::string listed = opened();
  ::close(held);
  EXPECT_NE(listed, "") << "the stand-in listed nothing";
  EXPECT_EQ(listed.find(".secrets.json"), std::string::npos) << listed;
}

TEST_F(XdgOpenerTest, MissingProgramIsTheSystemsError) {
  auto opener = platform::make_xdg_opener();
  auto started = opener->open("/tmp");
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace brevlin
