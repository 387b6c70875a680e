#include "shell/menu_bar.h"

#include <gdk/gdkkeysyms.h>

namespace brevlin::shell {
namespace {

constexpr const char* kIdKey = "brevlin-menu-id";

struct ItemSpec {
  const char* id;
  const char* text;
  guint key;  // 0: no accelerator
};

constexpr ItemSpec kNewEntry{"new_entry", "New Entry", GDK_KEY_n};
constexpr ItemSpec kNewInvoice{"new_invoice", "New Invoice\u2026", GDK_KEY_i};
constexpr ItemSpec kGoToday{"go_today", "Today", GDK_KEY_1};
constexpr ItemSpec kGoTimesheet{"go_timesheet", "Timesheet", GDK_KEY_5};
constexpr ItemSpec kGoEntries{"go_entries", "Time Entries", GDK_KEY_2};
constexpr ItemSpec kGoClients{"go_clients", "Clients & Projects", GDK_KEY_3};
constexpr ItemSpec kGoReports{"go_reports", "Reports", 0};
constexpr ItemSpec kGoInvoices{"go_invoices", "Invoices", GDK_KEY_4};
constexpr ItemSpec kOpenHelp{"open_help", "brevlin Help", 0};

struct PredefinedSpec {
  Predefined item;
  const char* text;
  guint key;
  GdkModifierType mods;
  bool takes_key;  // false: the hint is shown but the key stays with the page
};

void append(GtkWidget* menu, GtkWidget* item) { gtk_menu_shell_append(GTK_MENU_SHELL(menu), item); }

void append_separator(GtkWidget* menu) { append(menu, gtk_separator_menu_item_new()); }

GtkWidget* program_item(const ItemSpec& spec, GtkAccelGroup* accel, const MenuActions& actions) {
  GtkWidget* item = gtk_menu_item_new_with_label(spec.text);
  if (spec.key != 0) gtk_widget_add_accelerator(item, "activate", accel, spec.key, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
  connect_menu_item(item, spec.id, actions);
  return item;
}

GtkWidget* predefined_item(const PredefinedSpec& spec, GtkAccelGroup* accel, const MenuActions& actions) {
  GtkWidget* item = gtk_menu_item_new_with_label(spec.text);
  if (spec.key != 0) {
    if (spec.takes_key) {
      gtk_widget_add_accelerator(item, "activate", accel, spec.key, spec.mods, GTK_ACCEL_VISIBLE);
    } else {
      gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item))), spec.key, spec.mods);
    }
  }
  g_object_set_data(G_OBJECT(item), "brevlin-predefined", GINT_TO_POINTER(static_cast<int>(spec.item) + 1));
  g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* self, gpointer data) {
                     const int which = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(self), "brevlin-predefined")) - 1;
                     static_cast<const MenuActions*>(data)->on_predefined(static_cast<Predefined>(which));
                   }),
                   const_cast<MenuActions*>(&actions));
  return item;
}

GtkWidget* submenu(GtkWidget* bar, const char* title) {
  GtkWidget* top = gtk_menu_item_new_with_label(title);
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
  gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  return menu;
}

}  // namespace

void connect_menu_item(GtkWidget* item, std::string_view id, const MenuActions& actions) {
  g_object_set_data_full(G_OBJECT(item), kIdKey, g_strndup(id.data(), id.size()), g_free);
  g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* self, gpointer data) {
                     const char* chosen = static_cast<const char*>(g_object_get_data(G_OBJECT(self), kIdKey));
                     static_cast<const MenuActions*>(data)->on_menu_event(chosen ? chosen : "");
                   }),
                   const_cast<MenuActions*>(&actions));
}

std::string menu_item_id(GtkWidget* item) {
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kIdKey));
  return id ? id : "";
}

GtkWidget* build_menu_bar(GtkAccelGroup* accel, const MenuActions& actions) {
  const auto ctrl = GDK_CONTROL_MASK;
  const auto ctrl_shift = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  GtkWidget* bar = gtk_menu_bar_new();

  GtkWidget* app = submenu(bar, "brevlin");
  append(app, predefined_item({Predefined::About, "About brevlin", 0, ctrl, true}, accel, actions));
  append_separator(app);
  append(app, predefined_item({Predefined::Hide, "Hide brevlin", 0, ctrl, true}, accel, actions));
  append(app, predefined_item({Predefined::Quit, "Quit brevlin", GDK_KEY_q, ctrl, true}, accel, actions));

  GtkWidget* file = submenu(bar, "File");
  append(file, program_item(kNewEntry, accel, actions));
  append(file, program_item(kNewInvoice, accel, actions));
  append_separator(file);
  append(file, predefined_item({Predefined::CloseWindow, "Close Window", GDK_KEY_w, ctrl, true}, accel, actions));

  GtkWidget* entries = submenu(bar, "Entries");
  append(entries, program_item(kGoToday, accel, actions));
  append(entries, program_item(kGoTimesheet, accel, actions));
  append(entries, program_item(kGoEntries, accel, actions));
  append_separator(entries);
  append(entries, program_item(kGoClients, accel, actions));

  GtkWidget* invoices = submenu(bar, "Invoices");
  // The same item in a second menu: its accelerator is already taken by the File one.
  GtkWidget* second_new_invoice = gtk_menu_item_new_with_label(kNewInvoice.text);
  gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(second_new_invoice))), kNewInvoice.key, ctrl);
  connect_menu_item(second_new_invoice, kNewInvoice.id, actions);
  append(invoices, second_new_invoice);
  append(invoices, program_item(kGoInvoices, accel, actions));
  append(invoices, program_item(kGoReports, accel, actions));

  GtkWidget* edit = submenu(bar, "Edit");
  append(edit, predefined_item({Predefined::Undo, "Undo", GDK_KEY_z, ctrl, false}, accel, actions));
  append(edit, predefined_item({Predefined::Redo, "Redo", GDK_KEY_z, ctrl_shift, false}, accel, actions));
  append_separator(edit);
  append(edit, predefined_item({Predefined::Cut, "Cut", GDK_KEY_x, ctrl, false}, accel, actions));
  append(edit, predefined_item({Predefined::Copy, "Copy", GDK_KEY_c, ctrl, false}, accel, actions));
  append(edit, predefined_item({Predefined::Paste, "Paste", GDK_KEY_v, ctrl, false}, accel, actions));
  append(edit, predefined_item({Predefined::SelectAll, "Select All", GDK_KEY_a, ctrl, false}, accel, actions));

  GtkWidget* window = submenu(bar, "Window");
  append(window, predefined_item({Predefined::Minimize, "Minimize", GDK_KEY_m, ctrl, true}, accel, actions));
  append(window, predefined_item({Predefined::Maximize, "Maximize", 0, ctrl, true}, accel, actions));
  append_separator(window);
  GtkWidget* close = predefined_item({Predefined::CloseWindow, "Close Window", GDK_KEY_w, ctrl, false}, accel, actions);
  append(window, close);

  GtkWidget* help = submenu(bar, "Help");
  append(help, program_item(kOpenHelp, accel, actions));
  return bar;
}

}  // namespace brevlin::shell
