#include "shell/commands/commands.h"

namespace brevlin {

// Linux needs no accessibility grant to read window titles over X11; the desktop's
// accessibility help explains its own settings.
namespace {
constexpr const char* kAccessibilitySettingsTarget = "help:gnome-help/a11y";
}  // namespace

Result<Json> cmd_open_accessibility_settings(CommandCall& call) {
  return open_with_platform(call, kAccessibilitySettingsTarget);
}

}  // namespace brevlin
