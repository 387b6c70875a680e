#include "shell/status_notifier.h"

#include <libdbusmenu-glib/server.h>
#include <libdbusmenu-gtk/parser.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace brevlin::shell {
namespace {

constexpr const char* kInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";

constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// The icon as the item carries it: ARGB32 in network byte order, at the sizes trays draw.
GVariant* icon_pixmaps(const std::string& icon_path) {
  GVariantBuilder all;
  g_variant_builder_init(&all, G_VARIANT_TYPE("a(iiay)"));
  GdkPixbuf* source = gdk_pixbuf_new_from_file(icon_path.c_str(), nullptr);
  for (int size : {22, 32, 64}) {
    if (source == nullptr) break;
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(source, size, size, GDK_INTERP_BILINEAR);
    GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(scaled) ? GDK_PIXBUF(g_object_ref(scaled)) : gdk_pixbuf_add_alpha(scaled, FALSE, 0, 0, 0);
    const int stride = gdk_pixbuf_get_rowstride(rgba);
    const guchar* pixels = gdk_pixbuf_read_pixels(rgba);
    GByteArray* argb = g_byte_array_sized_new(static_cast<guint>(size * size * 4));
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const guchar* p = pixels + y * stride + x * 4;
        const guint8 pixel[4] = {p[3], p[0], p[1], p[2]};
        g_byte_array_append(argb, pixel, 4);
      }
    }
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb->data, argb->len, 1);
    g_variant_builder_add(&all, "(ii@ay)", size, size, bytes);
    g_byte_array_unref(argb);
    g_object_unref(rgba);
    g_object_unref(scaled);
  }
  if (source != nullptr) g_object_unref(source);
  return g_variant_ref_sink(g_variant_builder_end(&all));
}

}  // namespace

StatusNotifierItem::StatusNotifierItem(std::string id, const std::string& icon_path, GtkWidget* menu,
                                       std::function<void()> on_activate)
    : id_(std::move(id)), on_activate_(std::move(on_activate)), menu_(menu), tooltip_(id_) {
  const std::filesystem::path icon(icon_path);
  icon_name_ = icon.stem().string();
  icon_folder_ = icon.parent_path().string();
  pixmaps_ = icon_pixmaps(icon_path);
  GError* error = nullptr;
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus_ == nullptr) {
    std::fprintf(stderr, "tray: no session bus: %s\n", error ? error->message : "unknown error");
    g_clear_error(&error);
    return;
  }
  node_ = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  static const GDBusInterfaceVTable vtable{&StatusNotifierItem::on_method, &StatusNotifierItem::on_property, nullptr, {}};
  object_id_ = g_dbus_connection_register_object(bus_, kItemPath, node_->interfaces[0], &vtable, this, nullptr, &error);
  if (object_id_ == 0) {
    std::fprintf(stderr, "tray: cannot export the item: %s\n", error ? error->message : "unknown error");
    g_clear_error(&error);
    return;
  }
  menu_server_ = dbusmenu_server_new(kItemMenuPath);
  DbusmenuMenuitem* root = dbusmenu_gtk_parse_menu_structure(menu_);
  dbusmenu_server_set_root(menu_server_, root);
  g_object_unref(root);

  static int instance = 0;
  bus_name_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++instance);
  name_id_ = g_bus_own_name_on_connection(bus_, bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr, nullptr,
                                          nullptr);
  // The watcher may start after us, or restart with the panel: register each time it appears.
  watch_id_ = g_bus_watch_name_on_connection(
      bus_, kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE,
      +[](GDBusConnection*, const char*, const char*, gpointer self) {
        static_cast<StatusNotifierItem*>(self)->register_with_watcher();
      },
      nullptr, this, nullptr);
}

StatusNotifierItem::~StatusNotifierItem() {
  if (watch_id_ != 0) g_bus_unwatch_name(watch_id_);
  if (name_id_ != 0) g_bus_unown_name(name_id_);
  if (menu_server_ != nullptr) g_object_unref(menu_server_);
  if (object_id_ != 0) g_dbus_connection_unregister_object(bus_, object_id_);
  if (node_ != nullptr) g_dbus_node_info_unref(node_);
  if (bus_ != nullptr) g_object_unref(bus_);
  g_variant_unref(pixmaps_);
}

void StatusNotifierItem::register_with_watcher() {
  g_dbus_connection_call(bus_, kWatcher, "/StatusNotifierWatcher", kWatcher, "RegisterStatusNotifierItem",
                         g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                         nullptr);
}

void StatusNotifierItem::set_tooltip(const std::string& text) {
  tooltip_ = text;
  emit("NewTitle");
  emit("NewToolTip");
}

void StatusNotifierItem::emit(const char* signal) {
  if (object_id_ == 0) return;
  g_dbus_connection_emit_signal(bus_, nullptr, kItemPath, kInterface, signal, nullptr, nullptr);
}

void StatusNotifierItem::on_method(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant*,
                                   GDBusMethodInvocation* invocation, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  const std::string name = method;
  if (name == "Activate" || name == "SecondaryActivate") {
    item->on_activate_();
  } else if (name == "ContextMenu") {
    gtk_menu_popup_at_pointer(GTK_MENU(item->menu_), nullptr);
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* StatusNotifierItem::on_property(GDBusConnection*, const char*, const char*, const char*, const char* property,
                                          GError**, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  const std::string name = property;
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(item->id_.c_str());
  if (name == "Title") return g_variant_new_string(item->tooltip_.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconName") return g_variant_new_string(item->icon_name_.c_str());
  if (name == "IconThemePath") return g_variant_new_string(item->icon_folder_.c_str());
  if (name == "IconPixmap") return g_variant_ref(item->pixmaps_);
  if (name == "ToolTip") {
    return g_variant_new("(s@a(iiay)ss)", item->icon_name_.c_str(), g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0),
                         item->tooltip_.c_str(), "");
  }
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (name == "Menu") return g_variant_new_object_path(kItemMenuPath);
  return nullptr;
}

}  // namespace brevlin::shell
