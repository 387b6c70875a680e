#include "shell/window_state.h"

#include <filesystem>

#include "platform/os_error.h"
#include "platform/atomic_file.h"
#include "platform/read_file.h"
#include "store/json.h"

namespace brevlin::shell {
namespace {

Json read_object(const std::string& path) {
  const auto text = platform::read_file(path);
  if (!text) return Json::object();
  Json parsed = parse_json_or_discarded(*text);
  return parsed.is_object() ? parsed : Json::object();
}

}  // namespace

std::optional<WindowGeometry> load_window_state(const std::string& path, const std::string& label) {
  const Json all = read_object(path);
  if (!all.contains(label) || !all[label].is_object()) return std::nullopt;
  const Json& entry = all[label];
  WindowGeometry g;
  const auto number = [&entry](const char* key, int& out) {
    if (!entry.contains(key) || !entry[key].is_number_integer()) return false;
    out = entry[key].get<int>();
    return true;
  };
  const auto flag = [&entry](const char* key, bool& out) {
    if (!entry.contains(key) || !entry[key].is_boolean()) return false;
    out = entry[key].get<bool>();
    return true;
  };
  if (!number("width", g.width) || !number("height", g.height) || !number("x", g.x) || !number("y", g.y) ||
      !number("prev_x", g.prev_x) || !number("prev_y", g.prev_y) || !flag("maximized", g.maximized) ||
      !flag("visible", g.visible) || !flag("decorated", g.decorated) || !flag("fullscreen", g.fullscreen)) {
    return std::nullopt;
  }
  if (g.width <= 0 || g.height <= 0) return std::nullopt;
  return g;
}

Status save_window_state_file(const std::string& path, const std::string& label, const WindowGeometry& g) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) return fail(platform::os_error(ec.value()));
  Json all = read_object(path);
  all[label] = Json{{"width", g.width},         {"height", g.height},       {"x", g.x},
                    {"y", g.y},                 {"prev_x", g.prev_x},       {"prev_y", g.prev_y},
                    {"maximized", g.maximized}, {"visible", g.visible},     {"decorated", g.decorated},
                    {"fullscreen", g.fullscreen}};
  return platform::replace_file_atomically(path, all.dump(2) + "\n");
}

}  // namespace brevlin::shell
