#pragma once
// The window-state file: the geometry of window "main" as the user left it, restored at the
// next start. A JSON object keyed by window label.
#include <optional>
#include <string>

#include "base/result.h"

namespace brevlin::shell {

struct WindowGeometry {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  int prev_x = 0;  // the position before the window was last maximized or made full screen
  int prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;
};

// Nothing when the file is missing, damaged, or holds no valid entry for `label`.
std::optional<WindowGeometry> load_window_state(const std::string& path, const std::string& label);

// Replaces the entry for `label`, keeping the other labels of a readable file, atomically
// (temporary file beside it, fsync, rename); creates the folder when missing.
Status save_window_state_file(const std::string& path, const std::string& label, const WindowGeometry& geometry);

}  // namespace brevlin::shell
