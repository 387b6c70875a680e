// The window-state file: written atomically, read back whole, ignored when damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/window_state.h"
#include "store/json.h"
#include "support/temp_home.h"

namespace brevlin::shell {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::string read(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WindowState, RoundTripsAllTenFieldsAndKeepsOtherWindows) {
  testing::TempHome home;
  const fs::path file = home.path() / ".local/share/app.brevlin.desktop/.window-state.json";
  write(file, R"({"other": {"width": 1}})");
  const WindowGeometry g{1200, 800, 40, 50, 30, 20, true, false, false, true};
  ASSERT_TRUE(save_window_state_file(file.string(), "main", g).ok());
  const auto back = load_window_state(file.string(), "main");
  ASSERT_TRUE(back);
  EXPECT_EQ(std::tie(back->width, back->height, back->x, back->y, back->prev_x, back->prev_y),
            std::make_tuple(1200, 800, 40, 50, 30, 20));
  EXPECT_EQ(std::tie(back->maximized, back->visible, back->decorated, back->fullscreen),
            std::make_tuple(true, false, false, true));
  const Json stored = Json::parse(read(file));
  EXPECT_EQ(stored["other"], Json({{"width", 1}}));
  EXPECT_EQ(stored["main"].size(), 10u);
  // The temporary file the write went through is gone: the folder holds the state alone.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{".window-state.json"});
}

TEST(WindowState, IgnoresMissingDamagedOrIncompleteFiles) {
  testing::TempHome home;
  const fs::path file = home.path() / "state.json";
  EXPECT_FALSE(load_window_state(file.string(), "main"));
  for (const std::string& text :
       {std::string("{not json"), std::string("[]"), std::string(R"({"main": 5})"),
        std::string(R"({"main": {"width": 900, "height": 700}})"),
        std::string(R"({"main": {"width": "900", "height": 700, "x": 0, "y": 0, "prev_x": 0, "prev_y": 0,
          "maximized": false, "visible": true, "decorated": true, "fullscreen": false}})"),
        std::string(R"({"main": {"width": 0, "height": 700, "x": 0, "y": 0, "prev_x": 0, "prev_y": 0,
          "maximized": false, "visible": true, "decorated": true, "fullscreen": false}})")}) {
    write(file, text);
    EXPECT_FALSE(load_window_state(file.string(), "main")) << text;
  }
  // A damaged file is replaced by the next save.
  write(file, "{not json");
  ASSERT_TRUE(save_window_state_file(file.string(), "main", WindowGeometry{900, 700}).ok());
  EXPECT_TRUE(load_window_state(file.string(), "main"));
}

TEST(WindowState, AFailedWriteIsReportedAndLeavesNothingBehind) {
  testing::TempHome home;
  const fs::path file = home.path() / "app" / "state.json";
  // A folder where the file should be: the rename over it fails.
  fs::create_directories(file);
  const Status failed = save_window_state_file(file.string(), "main", WindowGeometry{1000, 700});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "Is a directory (os error 21)");
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_directory(file));
}

}  // namespace
}  // namespace brevlin::shell
