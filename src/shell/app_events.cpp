#include "shell/app_events.h"

namespace brevlin::shell {

void emit_tray_toggle(AppHandle& app) { app.emit(kTrayToggleEvent, Json()); }

void on_menu_event(AppHandle& app, std::string_view id) {
  if (id == "tray_toggle") {
    emit_tray_toggle(app);
  } else if (id == "show_window") {
    app.show_main_window();
  } else {
    app.emit(kMenuEvent, Json(std::string(id)));
  }
}

void on_shortcut(AppHandle& app, ShortcutState state) {
  if (state == ShortcutState::Pressed) emit_tray_toggle(app);
}

}  // namespace brevlin::shell
