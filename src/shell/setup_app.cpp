#include "shell/setup_app.h"

#include <cstdio>

#include "shell/background_threads.h"
#include "store/meta.h"

namespace brevlin::shell {

Status setup_app(App& app) {
  // Only the one running instance gets here, so no other write of SecretsFile is under way.
  remove_stale_secrets_temporaries();
  app.background_threads().start_startup_tidy();

  // Menu items, submenus and the bar; every item reports to on_menu_event through the
  // application's menu actions.
  GtkWidget* bar = build_menu_bar(app.accel_group(), app.menu_actions());

  {
    auto path = app.db_path().copy();
    if (!path) return fail(path.error());
    app.background_threads().start_capture_server(*path, capture::kCapturePort);
  }
  {
    auto path = app.db_path().copy();
    if (!path) return fail(path.error());
    app.background_threads().start_timeline_sampler(*path);
  }

  app.set_menu_bar(bar);

  auto icon = app.tray_icon_file();
  if (!icon) return fail("tray icon: " + icon.error());
  auto tray = std::make_unique<Tray>(*icon, app.menu_actions());
  {
    TrayState& state = app.tray_state();
    {
      std::lock_guard<std::mutex> lock(state.status_mutex);
      state.status = tray->status_item();
    }
    {
      std::lock_guard<std::mutex> lock(state.toggle_mutex);
      state.toggle = tray->toggle_item();
    }
  }
  app.set_tray(std::move(tray));

  auto accelerator = shortcut_to_accelerator("shift+super+t");
  if (!accelerator) return fail(accelerator.error());
  auto shortcut = std::make_unique<GlobalShortcut>(*accelerator, [&app](ShortcutState state) { on_shortcut(app, state); });
  if (auto registered = shortcut->register_shortcut(); !registered) {
    std::fprintf(stderr, "global shortcut registration failed: %s\n", registered.error().c_str());
  } else {
    app.set_shortcut(std::move(shortcut));
  }

  app.background_threads().start_startup_backup(app.db_path());
  return {};
}

}  // namespace brevlin::shell
