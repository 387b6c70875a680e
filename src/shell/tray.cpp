#include "shell/tray.h"


namespace brevlin::shell {

MenuItemText::MenuItemText(GtkWidget* item) : item_(GTK_WIDGET(g_object_ref(item))) {}
MenuItemText::~MenuItemText() { g_object_unref(item_); }
void MenuItemText::set_text(const std::string& text) { gtk_menu_item_set_label(GTK_MENU_ITEM(item_), text.c_str()); }

Tray::Tray(const std::string& icon_path, const MenuActions& actions) {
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
  item_ = std::make_unique<StatusNotifierItem>("brevlin", icon_path, menu_,
                                               [&actions] { actions.on_menu_event("show_window"); });
}

Tray::~Tray() {
  item_.reset();
  g_object_unref(menu_);
}

}  // namespace brevlin::shell
