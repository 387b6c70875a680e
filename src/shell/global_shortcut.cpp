#include "shell/global_shortcut.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <keybinder.h>
// Xlib defines Status as a macro; ours is brevlin::Status.
#undef Status

#include <cctype>

namespace brevlin::shell {

Result<std::string> shortcut_to_accelerator(std::string_view shortcut) {
  std::string out;
  std::string key;
  std::size_t start = 0;
  while (true) {
    const std::size_t plus = shortcut.find('+', start);
    std::string part(shortcut.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    for (auto& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (plus == std::string_view::npos) {
      key = part;
      break;
    }
    if (part == "shift") out += "<Shift>";
    else if (part == "super" || part == "cmd" || part == "command" || part == "cmdorctrl" || part == "commandorcontrol")
      out += "<Super>";
    else if (part == "ctrl" || part == "control") out += "<Control>";
    else if (part == "alt" || part == "option") out += "<Alt>";
    else return fail("invalid shortcut \"" + std::string(shortcut) + "\": unknown modifier \"" + part + "\"");
    start = plus + 1;
  }
  if (key.empty()) return fail("invalid shortcut \"" + std::string(shortcut) + "\": no key");
  out += key;
  guint parsed_key = 0;
  GdkModifierType mods{};
  gtk_accelerator_parse(out.c_str(), &parsed_key, &mods);
  if (parsed_key == 0) return fail("invalid shortcut \"" + std::string(shortcut) + "\": unknown key \"" + key + "\"");
  return out;
}

GlobalShortcut::GlobalShortcut(std::string accelerator, std::function<void(ShortcutState)> handler)
    : accelerator_(std::move(accelerator)), handler_(std::move(handler)) {}

GlobalShortcut::~GlobalShortcut() {
  if (poll_source_ != 0) g_source_remove(poll_source_);
  if (registered_) keybinder_unbind_all(accelerator_.c_str());
}

Status GlobalShortcut::register_shortcut() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return fail("no X11 display to grab the shortcut on");
  guint key = 0;
  GdkModifierType mods{};
  gtk_accelerator_parse(accelerator_.c_str(), &key, &mods);
  keycode_ = XKeysymToKeycode(gdk_x11_display_get_xdisplay(display), key);
  keybinder_init();
  // Match the key and modifiers as pressed: the "cooked" matching translates Shift+T into
  // the keyval "T", which never equals the bound "t".
  keybinder_set_use_cooked_accelerators(FALSE);
  const auto on_key = +[](const char*, void* self) { static_cast<GlobalShortcut*>(self)->key_pressed(); };
  // keybinder logs its own warning on a failed grab; the caller reports the failure in one
  // line of its own, so that warning is held back while binding.
  const GLogFunc previous = g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
  const bool bound = keybinder_bind(accelerator_.c_str(), on_key, this);
  g_log_set_default_handler(previous, nullptr);
  if (!bound) {
    return fail("the key " + accelerator_ + " could not be grabbed; another application may hold it");
  }
  registered_ = true;
  return {};
}

void GlobalShortcut::key_pressed() {
  // The X server repeats a held key as further presses; only the first one counts.
  if (held_) return;
  held_ = true;
  handler_(ShortcutState::Pressed);
  if (keycode_ != 0 && poll_source_ == 0) poll_source_ = g_timeout_add(40, on_poll, this);
}

void GlobalShortcut::poll_release(bool key_still_down) {
  if (!held_ || key_still_down) return;
  held_ = false;
  handler_(ShortcutState::Released);
}

gboolean GlobalShortcut::on_poll(gpointer data) {
  auto* self = static_cast<GlobalShortcut*>(data);
  char keys[32] = {};
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  XQueryKeymap(display, keys);
  const bool down = (keys[self->keycode_ / 8] >> (self->keycode_ % 8)) & 1;
  self->poll_release(down);
  if (self->held_) return G_SOURCE_CONTINUE;
  self->poll_source_ = 0;
  return G_SOURCE_REMOVE;
}

}  // namespace brevlin::shell
