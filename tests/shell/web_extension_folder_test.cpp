// The page channel's module is written where WebKit loads it only into a folder of this
// user's alone, and only when it changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "shell/web_extension_folder.h"
#include "shell/web_extension_module.h"
#include "support/file_text.h"
#include "support/temp_home.h"

namespace brevlin::shell {
namespace {

namespace fs = std::filesystem;

TEST(InstallWebExtension, WritesTheModuleIntoAPrivateFolder) {
  testing::TempHome home;
  const fs::path folder = home.path() / ".local" / "share" / "app" / "web-extension";
  ASSERT_TRUE(install_web_extension(folder.string(), "module v1").ok());
  const fs::path module = folder / kPageChannelModuleFile;
  EXPECT_EQ(testing::file_text(module), "module v1");
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms(0700));
  EXPECT_EQ(fs::status(module).permissions() & fs::perms::all, fs::perms(0600));
  ASSERT_TRUE(install_web_extension(folder.string(), "module v2").ok());
  EXPECT_EQ(testing::file_text(module), "module v2");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(InstallWebExtension, RefusesAFolderOthersCouldChange) {
  testing::TempHome home;
  const fs::path shared = home.path() / "shared";
  fs::create_directories(shared);
  fs::permissions(shared, fs::perms(0770));
  const fs::path elsewhere = home.path() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::permissions(elsewhere, fs::perms(0700));
  const fs::path link = home.path() / "link";
  fs::create_directory_symlink(elsewhere, link);
  const fs::path file = home.path() / "file";
  std::ofstream(file) << "x";
  for (const fs::path& folder : {shared, link, file}) {
    EXPECT_EQ(install_web_extension(folder.string(), "module").error(), kUnsafeExtensionFolder) << folder;
  }
  EXPECT_FALSE(fs::exists(shared / kPageChannelModuleFile));
  EXPECT_FALSE(fs::exists(elsewhere / kPageChannelModuleFile));
}

// The program carries the module as the build made it.
TEST(PageChannelModule, IsTheBuiltModule) {
  const std::string built = testing::file_text(fs::path(BREVLIN_BUILD_DIR) / "libbrevlin-page-channel.so");
  ASSERT_GT(built.size(), 1000u);
  EXPECT_EQ(page_channel_module(), built);
}

}  // namespace
}  // namespace brevlin::shell
