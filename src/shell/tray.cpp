#include "shell/tray.h"

#include <libayatana-appindicator/app-indicator.h>

#include <filesystem>

namespace brevlin::shell {

MenuItemText::MenuItemText(GtkWidget* item) : item_(GTK_WIDGET(g_object_ref(item))) {}
MenuItemText::~MenuItemText() { g_object_unref(item_); }
void MenuItemText::set_text(const std::string& text) { gtk_menu_item_set_label(GTK_MENU_ITEM(item_), text.c_str()); }

void Tray::Title::set_text(const std::string& text) { app_indicator_set_title(indicator_, text.c_str()); }

namespace {

AppIndicator* make_indicator(const std::string& icon_path) {
  const std::filesystem::path icon(icon_path);
  AppIndicator* indicator =
      app_indicator_new_with_path("brevlin", icon.stem().c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                  icon.parent_path().c_str());
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  return indicator;
}

}  // namespace

Tray::Tray(const std::string& icon_path, const MenuActions& actions)
    : indicator_(make_indicator(icon_path)), tooltip_(indicator_) {
  menu_ = gtk_menu_new();
  g_object_ref_sink(menu_);
  status_ = gtk_menu_item_new_with_label("brevlin \u2014 no timer");
  connect_menu_item(status_, "tray_status", actions);
  toggle_ = gtk_menu_item_new_with_label("Start timer");
  connect_menu_item(toggle_, "tray_toggle", actions);
  GtkWidget* show = gtk_menu_item_new_with_label("Show brevlin");
  connect_menu_item(show, "show_window", actions);
  GtkWidget* quit = gtk_menu_item_new_with_label("Quit brevlin");
  g_signal_connect(quit, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                     static_cast<const MenuActions*>(data)->on_predefined(Predefined::Quit);
                   }),
                   const_cast<MenuActions*>(&actions));
  for (GtkWidget* item : {status_, gtk_separator_menu_item_new(), toggle_, gtk_separator_menu_item_new(), show, quit}) {
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
  }
  gtk_widget_show_all(menu_);
  app_indicator_set_menu(indicator_, GTK_MENU(menu_));
  app_indicator_set_secondary_activate_target(indicator_, show);
  app_indicator_set_title(indicator_, "brevlin");
}

Tray::~Tray() {
  g_object_unref(indicator_);
  g_object_unref(menu_);
}

}  // namespace brevlin::shell
