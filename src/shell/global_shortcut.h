#pragma once
// The one global keyboard shortcut, grabbed on the X display through keybinder.
#include <glib.h>

#include <functional>
#include <string>
#include <string_view>

#include "shell/app_events.h"
#include "base/result.h"

namespace brevlin::shell {

// "shift+super+t" -> "<Shift><Super>t". Fails with the parser's message on an unknown
// modifier, an empty key or a key GTK does not know.
Result<std::string> shortcut_to_accelerator(std::string_view shortcut);

class GlobalShortcut {
 public:
  // Main thread, after GTK is up. `handler` hears one Pressed per press, however long the
  // keys are held (the X server's key repeat is swallowed), and one Released.
  GlobalShortcut(std::string accelerator, std::function<void(ShortcutState)> handler);
  ~GlobalShortcut();
  GlobalShortcut(const GlobalShortcut&) = delete;
  GlobalShortcut& operator=(const GlobalShortcut&) = delete;

  // Grabs the key. Fails when another client holds it or there is no X display.
  Status register_shortcut();

  // What a grabbed key event does; public so the hold logic is testable without a grab.
  void key_pressed();
  // Called while held; reports Released once the key is up.
  void poll_release(bool key_still_down);

 private:
  static gboolean on_poll(gpointer self);

  std::string accelerator_;
  std::function<void(ShortcutState)> handler_;
  bool registered_ = false;
  bool held_ = false;
  unsigned poll_source_ = 0;
  unsigned keycode_ = 0;
};

}  // namespace brevlin::shell
