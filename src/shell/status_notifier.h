#pragma once
// The tray icon as a StatusNotifierItem of its own on the session bus, with its GTK menu
// exported through dbusmenu. A host that calls Activate (a left click) shows the window, and
// the tooltip is a real ToolTip property; for hosts that do neither, SecondaryActivate (the
// middle click) also shows the window and the Title carries the tooltip's text. Without a
// StatusNotifierWatcher on the bus no icon appears; the item registers whenever one starts.
// Main thread only.
#include <gtk/gtk.h>

#include <functional>
#include <string>

typedef struct _DbusmenuServer DbusmenuServer;

namespace brevlin::shell {

inline constexpr const char* kItemPath = "/StatusNotifierItem";
inline constexpr const char* kItemMenuPath = "/StatusNotifierItem/Menu";

class StatusNotifierItem {
 public:
  // `icon_path`: a PNG on disk (hosts that load icons by name find it in its folder).
  // `menu` stays owned by the caller and outlives the item; `on_activate` shows the window.
  StatusNotifierItem(std::string id, const std::string& icon_path, GtkWidget* menu, std::function<void()> on_activate);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // Sets the ToolTip's title and the Title, and tells the host both changed.
  void set_tooltip(const std::string& text);
  const std::string& tooltip() const { return tooltip_; }
  // The bus name the item is exported under (empty until the bus is reached).
  const std::string& bus_name() const { return bus_name_; }

 private:
  static void on_method(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* args,
                        GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_property(GDBusConnection*, const char*, const char*, const char*, const char* property,
                               GError**, gpointer self);
  void register_with_watcher();
  void emit(const char* signal);

  std::string id_;
  std::string icon_name_;
  std::string icon_folder_;
  GVariant* pixmaps_ = nullptr;  // a(iiay), floating reference sunk
  std::function<void()> on_activate_;
  GtkWidget* menu_;
  std::string tooltip_;
  std::string bus_name_;
  GDBusConnection* bus_ = nullptr;
  GDBusNodeInfo* node_ = nullptr;
  guint object_id_ = 0;
  guint name_id_ = 0;
  guint watch_id_ = 0;
  DbusmenuServer* menu_server_ = nullptr;
};

}  // namespace brevlin::shell
