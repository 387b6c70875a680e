// Files brevlin writes in place of older ones are replaced whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/atomic_file.h"
#include "support/temp_home.h"

namespace brevlin::platform {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ReplaceFileAtomically, ReplacesKeepingTheModeOrCreatesWithTheGivenOne) {
  testing::TempHome home;
  const fs::path exe = home.path() / "tool";
  std::ofstream(exe) << "old";
  fs::permissions(exe, fs::perms(0750));
  ASSERT_TRUE(replace_file_atomically(exe.string(), std::string("new\0bytes", 9)).ok());
  EXPECT_EQ(read(exe), std::string("new\0bytes", 9));
  EXPECT_EQ(fs::status(exe).permissions() & fs::perms::all, fs::perms(0750));
  const fs::path fresh = home.path() / "fresh.json";
  ASSERT_TRUE(replace_file_atomically(fresh.string(), "{}", 0600).ok());
  EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms(0600));
  EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), fs::directory_iterator()), 2);
}

TEST(ReplaceFileAtomically, OverrideNarrowsAWiderExistingFile) {
  testing::TempHome home;
  const fs::path secrets = home.path() / "secrets.json";
  std::ofstream(secrets) << "old";
  fs::permissions(secrets, fs::perms(0644));
  ASSERT_TRUE(replace_file_atomically(secrets.string(), "new", 0600, ExistingMode::Override).ok());
  EXPECT_EQ(read(secrets), "new");
  EXPECT_EQ(fs::status(secrets).permissions() & fs::perms::all, fs::perms(0600));
}

TEST(ReplaceFileAtomically, AFailureLeavesTheOldStateAndNoTemporaryFile) {
  testing::TempHome home;
  const fs::path missing_folder = home.path() / "no" / "such" / "file";
  EXPECT_EQ(replace_file_atomically(missing_folder.string(), "x").error(), "No such file or directory (os error 2)");
  const fs::path folder = home.path() / "taken";
  fs::create_directories(folder / "inside");
  EXPECT_EQ(replace_file_atomically(folder.string(), "x").error(), "Is a directory (os error 21)");
  EXPECT_TRUE(fs::is_directory(folder / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), fs::directory_iterator()), 1);
}

// A file that already holds the bytes is left as it is: not even its inode changes.
TEST(ReplaceFileUnlessSame, WritesOnlyWhatDiffers) {
  testing::TempHome home;
  const fs::path icon = home.path() / "icon.png";
  const auto inode = [&icon] {
    struct stat info {};
    return ::stat(icon.c_str(), &info) == 0 ? info.st_ino : 0;
  };
  ASSERT_TRUE(replace_file_unless_same(icon.string(), std::string("png\0", 4), 0600).ok());
  EXPECT_EQ(read(icon), std::string("png\0", 4));
  const auto written = inode();
  ASSERT_TRUE(replace_file_unless_same(icon.string(), std::string("png\0", 4), 0600).ok());
  EXPECT_EQ(inode(), written);
  ASSERT_TRUE(replace_file_unless_same(icon.string(), "png", 0600).ok());
  EXPECT_EQ(read(icon), "png");
  EXPECT_NE(inode(), written);
  EXPECT_EQ(fs::status(icon).permissions() & fs::perms::all, fs::perms(0600));
}

}  // namespace
}  // namespace brevlin::platform
