#pragma once
// The tray icon (a StatusNotifierItem of our own, see status_notifier.h) and its menu.
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "shell/dispatch/tray_state.h"
#include "shell/menu_bar.h"
#include "shell/status_notifier.h"

namespace brevlin::shell {

// A GTK menu item's label, as the update_tray command sets it. Main thread only.
class MenuItemText : public TrayItem {
 public:
  explicit MenuItemText(GtkWidget* item);
  ~MenuItemText() override;
  void set_text(const std::string& text) override;

 private:
  GtkWidget* item_;  // a reference of our own
};

class Tray {
 public:
  // Main thread. `icon_path` is a PNG file on disk (some trays load icons by path);
  // `actions` outlives the tray. Item choices go to actions.on_menu_event with the item's
  // id; Quit to actions.on_predefined(Predefined::Quit); a click on the icon (Activate, or
  // SecondaryActivate for trays that keep the left click for the menu) to
  // actions.on_menu_event("show_window").
  Tray(const std::string& icon_path, const MenuActions& actions);
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  std::unique_ptr<TrayItem> status_item() const { return std::make_unique<MenuItemText>(status_); }
  std::unique_ptr<TrayItem> toggle_item() const { return std::make_unique<MenuItemText>(toggle_); }
  // The tooltip of tray icon "main"; main thread; the Tray outlives uses of it.
  TrayItem& tooltip() { return tooltip_; }
  GtkWidget* menu() const { return menu_; }
  const StatusNotifierItem& item() const { return *item_; }

 private:
  class Tooltip : public TrayItem {
   public:
    explicit Tooltip(Tray& tray) : tray_(tray) {}
    void set_text(const std::string& text) override { tray_.item_->set_tooltip(text); }

   private:
    Tray& tray_;
  };

  GtkWidget* menu_ = nullptr;
  GtkWidget* status_ = nullptr;
  GtkWidget* toggle_ = nullptr;
  std::unique_ptr<StatusNotifierItem> item_;
  Tooltip tooltip_{*this};
};

}  // namespace brevlin::shell
