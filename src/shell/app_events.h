#pragma once
// What the menu, the tray and the global shortcut do: the two events the page hears, and
// bringing the window to the front. Main thread only.
#include <string>
#include <string_view>

#include "store/json.h"

namespace brevlin::shell {

// The parts of the running application the handlers act on.
class AppHandle {
 public:
  virtual ~AppHandle() = default;
  // Delivers one event to every web view of the application; failures are dropped.
  virtual void emit(std::string_view event, const Json& payload) = 0;
  // Shows window "main" and gives it the focus; nothing when it does not exist.
  virtual void show_main_window() = 0;
};

inline constexpr const char* kMenuEvent = "menu-event";
inline constexpr const char* kTrayToggleEvent = "tray-toggle";

enum class ShortcutState { Pressed, Released };

// A chosen menu item (menu bar or tray menu).
void on_menu_event(AppHandle& app, std::string_view id);
void emit_tray_toggle(AppHandle& app);
void on_shortcut(AppHandle& app, ShortcutState state);

}  // namespace brevlin::shell
