#pragma once
// The application menu bar: seven submenus of the program's items (each chosen item goes
// to one handler with its id) and the platform's predefined items, which act natively.
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <string_view>

namespace brevlin::shell {

enum class Predefined { About, Hide, Quit, CloseWindow, Undo, Redo, Cut, Copy, Paste, SelectAll, Minimize, Maximize };

struct MenuActions {
  std::function<void(std::string_view id)> on_menu_event;
  std::function<void(Predefined item)> on_predefined;
};

// Main thread. `actions` must outlive the menu. The program's accelerators go into `accel`
// (Ctrl takes the place of Command); the Edit items only show theirs, so the page keeps
// Ctrl+Z, Ctrl+C, Ctrl+V and the rest.
GtkWidget* build_menu_bar(GtkAccelGroup* accel, const MenuActions& actions);

// Attaches `id` to a menu item and routes its activation to `on_menu_event`; also used by
// the tray menu. `actions` must outlive the item.
void connect_menu_item(GtkWidget* item, std::string_view id, const MenuActions& actions);

// The id connect_menu_item attached, or "" for a predefined or plain item.
std::string menu_item_id(GtkWidget* item);

}  // namespace brevlin::shell
