#include "shell/commands/commands.h"

namespace brevlin {

// Linux has no screen-recording grant: brevlin reads the frontmost window through X11. The
// desktop's help on privacy is the nearest useful page; xdg-open hands help: to the help viewer.
namespace {
constexpr const char* kScreenSettingsTarget = "help:gnome-help/privacy";
}  // namespace

Result<Json> cmd_open_screen_settings(CommandCall& call) {
  return open_with_platform(call, kScreenSettingsTarget);
}

}  // namespace brevlin
