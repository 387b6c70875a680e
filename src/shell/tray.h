#pragma once
// The tray icon (a status-notifier item through libayatana-appindicator) and its menu.
// Linux status areas give an indicator no left-click event and no tooltip: the middle click
// (the indicator's secondary activation) stands in for the left click and shows the window,
// and the indicator's title, which status areas show in place of a tooltip, holds the text
// the tooltip would hold.
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "shell/dispatch/tray_state.h"
#include "shell/menu_bar.h"

typedef struct _AppIndicator AppIndicator;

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
  // Main thread. `icon_path` is a PNG file on disk (indicators load icons by path);
  // `actions` outlives the tray. Item choices go to actions.on_menu_event with the item's
  // id; Quit to actions.on_predefined(Predefined::Quit).
  Tray(const std::string& icon_path, const MenuActions& actions);
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  std::unique_ptr<TrayItem> status_item() const { return std::make_unique<MenuItemText>(status_); }
  std::unique_ptr<TrayItem> toggle_item() const { return std::make_unique<MenuItemText>(toggle_); }
  // The tooltip of tray icon "main"; main thread; the Tray outlives uses of it.
  TrayItem& tooltip() { return tooltip_; }
  GtkWidget* menu() const { return menu_; }
  AppIndicator* indicator() const { return indicator_; }

 private:
  class Title : public TrayItem {
   public:
    explicit Title(AppIndicator* indicator) : indicator_(indicator) {}
    void set_text(const std::string& text) override;

   private:
    AppIndicator* indicator_;
  };

  GtkWidget* menu_ = nullptr;
  GtkWidget* status_ = nullptr;
  GtkWidget* toggle_ = nullptr;
  AppIndicator* indicator_ = nullptr;
  Title tooltip_;
};

}  // namespace brevlin::shell
