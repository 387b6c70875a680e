// `cmake --install` puts the program, the desktop entry and the icon where XDG desktops look,
// and the entry passes desktop-file-validate and starts the installed program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

struct CommandRun {
  int status;
  std::string output;
};

CommandRun run(const std::string& command) {
  CommandRun result{-1, {}};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  result.status = pclose(pipe);
  return result;
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(Install, PutsProgramDesktopEntryAndIconInTheXdgPlaces) {
  brevlin::testing::TempHome home;
  const fs::path prefix = home.path() / "prefix";
  const CommandRun installed =
      run("cmake --install '" BREVLIN_BUILD_DIR "' --prefix '" + prefix.string() + "'");
  ASSERT_EQ(installed.status, 0) << installed.output;

  const fs::path program = prefix / "bin" / "brevlin";
  const fs::path entry = prefix / "share" / "applications" / "app.brevlin.desktop";
  const fs::path icon = prefix / "share" / "icons" / "hicolor" / "512x512" / "apps" / "app.brevlin.png";
  ASSERT_TRUE(fs::is_regular_file(program));
  EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
  ASSERT_TRUE(fs::is_regular_file(entry));
  EXPECT_GT(fs::file_size(icon), 0u);

  const CommandRun valid = run("desktop-file-validate '" + entry.string() + "'");
  EXPECT_EQ(valid.status, 0) << valid.output;
  EXPECT_EQ(valid.output, "");

  // The launcher starts the installed program and finds the installed icon by its name.
  const std::string text = read_text(entry);
  EXPECT_NE(text.find("\nExec=" + program.string() + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nIcon=app.brevlin\n"), std::string::npos) << text;
}

}  // namespace
