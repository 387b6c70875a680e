// The start command builds the program alone and starts it; the build and test commands build
// everything, the tests too. The scripts run in a copy of scripts/ whose cmake, ctest and npx
// are stand-ins that only write down how they were called, with nothing left to install.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "support/file_text.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text, bool executable = false) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
  if (executable) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// A stand-in program that appends its name and arguments to `log`.
std::string recorder(const fs::path& log, const std::string& name) {
  return "#!/bin/sh\necho \"" + name + " $*\" >> '" + log.string() + "'\n";
}

struct ScriptCase {
  const char* script;
  // Every call of the stand-ins, in order.
  const char* calls;
};

void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.script; }

class BuildScripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(BuildScripts, BuildWhatTheCommandNeeds) {
  const ScriptCase& c = GetParam();
  brevlin::testing::TempHome home;
  const fs::path tree = home.path() / "tree";
  const fs::path log = home.path() / "calls.log";
  for (const char* name : {"run.sh", "build.sh", "test.sh", "install-deps.sh", "with-display.sh"}) {
    fs::create_directories(tree / "scripts");
    fs::copy_file(fs::path(BREVLIN_SOURCE_DIR) / "scripts" / name, tree / "scripts" / name);
  }
  // Nothing to install: a Debian package every machine has, node_modules made from this very
  // lock file.
  write_file(tree / "scripts" / "apt-packages.txt", "# the package manager itself\ndpkg\n");
  write_file(tree / "package-lock.json", "{}\n");
  FILE* sum = popen(("sha256sum '" + (tree / "package-lock.json").string() + "' | cut -d' ' -f1").c_str(), "r");
  ASSERT_NE(sum, nullptr);
  char digest[128] = {};
  ASSERT_NE(std::fgets(digest, sizeof digest, sum), nullptr);
  pclose(sum);
  write_file(tree / "node_modules" / ".brevlin-lock", digest);
  const fs::path bin = home.path() / "bin";
  for (const char* tool : {"cmake", "ctest", "npx"}) write_file(bin / tool, recorder(log, tool), true);
  write_file(tree / "build" / "brevlin", recorder(log, "brevlin"), true);

  const std::string command = "cd '" + tree.string() + "' && env -u BREVLIN_WERROR PATH='" + bin.string() +
                              "':\"$PATH\" BREVLIN_JOBS=3 bash scripts/" + c.script + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << brevlin::testing::file_text(log);
  EXPECT_EQ(brevlin::testing::file_text(log), c.calls);
}

INSTANTIATE_TEST_SUITE_P(Scripts, BuildScripts,
                         ::testing::Values(ScriptCase{"run.sh",
                                                      "cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVLIN_WERROR=OFF\n"
                                                      "cmake --build build -j3 --target brevlin\n"
                                                      "brevlin \n"},
                                           ScriptCase{"build.sh",
                                                      "cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVLIN_WERROR=OFF\n"
                                                      "cmake --build build -j3\n"},
                                           ScriptCase{"test.sh",
                                                      "cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVLIN_WERROR=ON\n"
                                                      "cmake --build build -j3\n"
                                                      "ctest --test-dir build --output-on-failure -j3\n"
                                                      "npx vitest run\n"
                                                      "npx vitest run\n"}),
                         [](const ::testing::TestParamInfo<ScriptCase>& script_case) {
                           std::string name = script_case.param.script;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
