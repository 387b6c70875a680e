// The shell in-process under a display: the menu bar and tray menu, the window, and the
// page served through the brevlin scheme with its policy, bridge and events.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/dispatch/dispatch.h"
#include "shell/app.h"
#include "shell/menu_bar.h"
#include "shell/script_hashes.h"
#include "shell/setup_app.h"
#include "shell/status_notifier.h"
#include "shell/tray.h"
#include "shell_fixture.h"
#include "support/temp_home.h"

namespace brevlin::shell {
namespace {

namespace fs = std::filesystem;

// The start-up probe of the real page shell, so its behaviour is tested as it ships.
const std::string& page_probe() {
  static const std::string probe = [] {
    std::ifstream in(BREVLIN_SOURCE_DIR "/ui/index.html", std::ios::binary);
    const auto scripts = inline_scripts(std::string(std::istreambuf_iterator<char>(in), {}));
    return scripts.empty() ? std::string() : scripts.front();
  }();
  return probe;
}

std::string page(const std::string& probe) {
  return "<!doctype html><html lang=\"en\"><head><script>" + probe +
         "</script><meta charset=\"UTF-8\" /><title>brevlin</title>"
         "<script type=\"module\" crossorigin src=\"./assets/index-t.js\"></script>"
         "<link rel=\"stylesheet\" crossorigin href=\"./assets/index-t.css\"></head>"
         "<body><div id=\"root\"></div></body></html>";
}

constexpr const char* kUiScript =
    "const m = document.createElement('main'); m.textContent = 'ui'; document.getElementById('root').appendChild(m);"
    "window.__heard = [];"
    "window.__BREVLIN__.listen('menu-event', (e) => window.__heard.push(['menu-event', e.payload]));"
    "window.__BREVLIN__.listen('tray-toggle', (e) => window.__heard.push(['tray-toggle', e.payload]));";

std::string icon_png() {
  std::ifstream in(BREVLIN_SOURCE_DIR "/icons/icon.png", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every menu item under `shell` (depth first), with its label path.
void collect_items(GtkWidget* shell, std::vector<GtkWidget*>& out) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* l = children; l; l = l->next) {
    GtkWidget* item = GTK_WIDGET(l->data);
    out.push_back(item);
    if (GTK_IS_MENU_ITEM(item)) {
      if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item))) collect_items(sub, out);
    }
  }
  g_list_free(children);
}

std::string label_of(GtkWidget* item) {
  if (GTK_IS_SEPARATOR_MENU_ITEM(item)) return "-";
  const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
  return label ? label : "";
}

// The labels of one menu, separators as "-".
std::vector<std::string> labels(GtkWidget* menu) {
  std::vector<std::string> out;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* l = children; l; l = l->next) out.push_back(label_of(GTK_WIDGET(l->data)));
  g_list_free(children);
  return out;
}

struct Recorder {
  std::vector<std::string> chosen;
  MenuActions actions{[this](std::string_view id) { chosen.emplace_back(id); },
                      [this](Predefined item) { chosen.push_back("predefined " + std::to_string(static_cast<int>(item))); }};
};

class Gtk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }
};

TEST_F(Gtk, MenuBarHoldsTheSevenSubmenusInOrder) {
  Recorder recorder;
  GtkAccelGroup* accel = gtk_accel_group_new();
  GtkWidget* bar = build_menu_bar(accel, recorder.actions);
  g_object_ref_sink(bar);
  EXPECT_EQ(labels(bar), (std::vector<std::string>{"brevlin", "File", "Entries", "Invoices", "Edit", "Window", "Help"}));
  std::vector<std::vector<std::string>> menus;
  GList* tops = gtk_container_get_children(GTK_CONTAINER(bar));
  for (GList* l = tops; l; l = l->next) menus.push_back(labels(gtk_menu_item_get_submenu(GTK_MENU_ITEM(l->data))));
  g_list_free(tops);
  const std::vector<std::vector<std::string>> expected = {
      {"About brevlin", "-", "Hide brevlin", "Quit brevlin"},
      {"New Entry", "New Invoice\u2026", "-", "Close Window"},
      {"Today", "Timesheet", "Time Entries", "-", "Clients & Projects"},
      {"New Invoice\u2026", "Invoices", "Reports"},
      {"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"},
      {"Minimize", "Maximize", "-", "Close Window"},
      {"brevlin Help"},
  };
  EXPECT_EQ(menus, expected);
  g_object_unref(bar);
  g_object_unref(accel);
}

TEST_F(Gtk, EachMenuItemSendsItsIdAndBothNewInvoiceItemsTheSame) {
  Recorder recorder;
  GtkAccelGroup* accel = gtk_accel_group_new();
  GtkWidget* bar = build_menu_bar(accel, recorder.actions);
  g_object_ref_sink(bar);
  std::vector<GtkWidget*> items;
  collect_items(bar, items);
  std::vector<std::pair<std::string, std::string>> sent;
  for (GtkWidget* item : items) {
    if (GTK_IS_SEPARATOR_MENU_ITEM(item) || gtk_menu_item_get_submenu(GTK_MENU_ITEM(item))) continue;
    recorder.chosen.clear();
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    ASSERT_EQ(recorder.chosen.size(), 1u) << label_of(item);
    if (recorder.chosen[0].rfind("predefined", 0) != 0) sent.emplace_back(label_of(item), recorder.chosen[0]);
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"New Entry", "new_entry"},    {"New Invoice\u2026", "new_invoice"},
      {"Today", "go_today"},         {"Timesheet", "go_timesheet"},
      {"Time Entries", "go_entries"}, {"Clients & Projects", "go_clients"},
      {"New Invoice\u2026", "new_invoice"}, {"Invoices", "go_invoices"},
      {"Reports", "go_reports"},     {"brevlin Help", "open_help"},
  };
  EXPECT_EQ(sent, expected);
  g_object_unref(bar);
  g_object_unref(accel);
}

TEST_F(Gtk, ProgramAcceleratorsUseCtrlAndEditKeysStayWithThePage) {
  Recorder recorder;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkAccelGroup* accel = gtk_accel_group_new();
  gtk_window_add_accel_group(GTK_WINDOW(window), accel);
  GtkWidget* bar = build_menu_bar(accel, recorder.actions);
  gtk_container_add(GTK_CONTAINER(window), bar);
  // Accelerators act only for items of a shown window.
  gtk_widget_show_all(window);
  ASSERT_TRUE(testing::spin_until([window] { return gtk_widget_get_mapped(window); }));
  const std::vector<std::pair<guint, std::string>> taken = {
      {GDK_KEY_n, "new_entry"}, {GDK_KEY_i, "new_invoice"}, {GDK_KEY_1, "go_today"},   {GDK_KEY_5, "go_timesheet"},
      {GDK_KEY_2, "go_entries"}, {GDK_KEY_3, "go_clients"}, {GDK_KEY_4, "go_invoices"},
  };
  for (const auto& [key, id] : taken) {
    recorder.chosen.clear();
    EXPECT_TRUE(gtk_accel_groups_activate(G_OBJECT(window), key, GDK_CONTROL_MASK)) << id;
    EXPECT_EQ(recorder.chosen, std::vector<std::string>{id});
  }
  for (guint key : {GDK_KEY_z, GDK_KEY_x, GDK_KEY_c, GDK_KEY_v, GDK_KEY_a}) {
    EXPECT_FALSE(gtk_accel_groups_activate(G_OBJECT(window), key, GDK_CONTROL_MASK)) << key;
  }
  // The window's own items act on the hint they show.
  const auto predefined = [](Predefined item) { return "predefined " + std::to_string(static_cast<int>(item)); };
  const std::vector<std::pair<guint, Predefined>> window_keys = {
      {GDK_KEY_q, Predefined::Quit}, {GDK_KEY_w, Predefined::CloseWindow}, {GDK_KEY_m, Predefined::Minimize}};
  for (const auto& [key, item] : window_keys) {
    recorder.chosen.clear();
    EXPECT_TRUE(gtk_accel_groups_activate(G_OBJECT(window), key, GDK_CONTROL_MASK)) << key;
    EXPECT_EQ(recorder.chosen, std::vector<std::string>{predefined(item)}) << key;
  }
  gtk_widget_destroy(window);
  g_object_unref(accel);
}

// A second connection to the session bus, as a tray host has: calls go out through the bus
// and come back to the item on this thread's main loop.
class BusClient {
 public:
  BusClient() {
    char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    connection_ = g_dbus_connection_new_for_address_sync(
        address, static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
  }
  ~BusClient() {
    if (connection_) g_object_unref(connection_);
  }
  GDBusConnection* connection() const { return connection_; }

  // Calls and waits on the main loop; the reply, or null with the error in `error`.
  GVariant* call(const std::string& name, const char* path, const char* interface, const char* method, GVariant* args,
                 std::string* error = nullptr) {
    struct Outcome {
      bool done = false;
      GVariant* reply = nullptr;
      std::string error;
    } outcome;
    g_dbus_connection_call(
        connection_, name.c_str(), path, interface, method, args, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          auto* out = static_cast<Outcome*>(data);
          GError* failure = nullptr;
          out->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure);
          if (failure) out->error = failure->message;
          g_clear_error(&failure);
          out->done = true;
        },
        &outcome);
    testing::spin_until([&outcome] { return outcome.done; });
    if (error) *error = outcome.error;
    return outcome.reply;
  }

  GVariant* get(const std::string& name, const char* property) {
    GVariant* reply = call(name, kItemPath, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", "org.kde.StatusNotifierItem", property));
    if (!reply) return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
  }

  std::string string_property(const std::string& name, const char* property) {
    GVariant* value = get(name, property);
    if (!value) return "<none>";
    std::string text = g_variant_get_string(value, nullptr);
    g_variant_unref(value);
    return text;
  }

  // The ToolTip's title.
  std::string tooltip(const std::string& name) {
    GVariant* value = get(name, "ToolTip");
    if (!value) return "<none>";
    const char* title = nullptr;
    g_variant_get_child(value, 2, "&s", &title);
    std::string text = title;
    g_variant_unref(value);
    return text;
  }

 private:
  GDBusConnection* connection_ = nullptr;
};

// The labels of the exported menu's top level, as a host reads them.
std::vector<std::string> exported_labels(BusClient& client, const std::string& name) {
  GVariant* layout = client.call(name, kItemMenuPath, "com.canonical.dbusmenu", "GetLayout",
                                 g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
  std::vector<std::string> out;
  if (!layout) return out;
  GVariant* root = g_variant_get_child_value(layout, 1);
  GVariant* children = g_variant_get_child_value(root, 2);
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    GVariant* props = g_variant_get_child_value(child, 1);
    const char* type = nullptr;
    const char* label = nullptr;
    if (g_variant_lookup(props, "type", "&s", &type) && std::string(type) == "separator") out.emplace_back("-");
    else out.emplace_back(g_variant_lookup(props, "label", "&s", &label) ? label : "");
    g_variant_unref(props);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(root);
  g_variant_unref(layout);
  return out;
}

// A StatusNotifierWatcher as a desktop's tray runs it: it records the items that register.
struct FakeWatcher {
  explicit FakeWatcher(GDBusConnection* connection) : connection_(connection) {
    static constexpr const char* kXml =
        "<node><interface name='org.kde.StatusNotifierWatcher'><method name='RegisterStatusNotifierItem'>"
        "<arg name='service' type='s' direction='in'/></method></interface></node>";
    node_ = g_dbus_node_info_new_for_xml(kXml, nullptr);
    static const GDBusInterfaceVTable vtable{
        +[](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* args,
            GDBusMethodInvocation* invocation, gpointer self) {
          const char* service = nullptr;
          g_variant_get(args, "(&s)", &service);
          static_cast<FakeWatcher*>(self)->registered.emplace_back(service);
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        nullptr, nullptr, {}};
    object_ = g_dbus_connection_register_object(connection_, "/StatusNotifierWatcher", node_->interfaces[0], &vtable, this,
                                                nullptr, nullptr);
    name_ = g_bus_own_name_on_connection(connection_, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
                                         nullptr, nullptr, nullptr, nullptr);
  }
  ~FakeWatcher() {
    g_bus_unown_name(name_);
    g_dbus_connection_unregister_object(connection_, object_);
    g_dbus_node_info_unref(node_);
  }
  std::vector<std::string> registered;

 private:
  GDBusConnection* connection_;
  GDBusNodeInfo* node_;
  guint object_;
  guint name_;
};

TEST_F(Gtk, TrayMenuItemsAndUpdateTrayTexts) {
  testing::TempHome home;
  fs::create_directories(home.path());
  const fs::path icon = home.path() / "icons" / "brevlin-tray.png";
  fs::create_directories(icon.parent_path());
  std::ofstream(icon, std::ios::binary) << icon_png();
  struct FakeApp : AppHandle {
    void emit(std::string_view event, const Json& payload) override { events.emplace_back(std::string(event), payload); }
    void show_main_window() override { ++shown; }
    std::vector<std::pair<std::string, Json>> events;
    int shown = 0;
  } app;
  Recorder quit;
  MenuActions actions{[&app](std::string_view id) { on_menu_event(app, id); }, quit.actions.on_predefined};
  BusClient host;
  ASSERT_NE(host.connection(), nullptr) << "no session bus";
  FakeWatcher watcher(host.connection());
  Tray tray(icon.string(), actions);
  const std::string name = tray.item().bus_name();
  ASSERT_FALSE(name.empty());
  // The item registers with the desktop's watcher under its own bus name.
  ASSERT_TRUE(testing::spin_until([&] { return !watcher.registered.empty(); })) << "never registered";
  EXPECT_EQ(watcher.registered, std::vector<std::string>{name});

  EXPECT_EQ(host.string_property(name, "Id"), "brevlin");
  EXPECT_EQ(host.string_property(name, "Status"), "Active");
  EXPECT_EQ(host.string_property(name, "IconName"), "brevlin-tray");
  EXPECT_EQ(host.string_property(name, "IconThemePath"), icon.parent_path().string());
  EXPECT_EQ(host.tooltip(name), "brevlin");
  EXPECT_EQ(host.string_property(name, "Title"), "brevlin");
  GVariant* pixmaps = host.get(name, "IconPixmap");
  ASSERT_NE(pixmaps, nullptr);
  ASSERT_GT(g_variant_n_children(pixmaps), 0u);
  {
    gint32 width = 0, height = 0;
    GVariant* bytes = nullptr;
    g_variant_get_child(pixmaps, 0, "(ii@ay)", &width, &height, &bytes);
    EXPECT_EQ(g_variant_get_size(bytes), static_cast<gsize>(width * height * 4));
    g_variant_unref(bytes);
  }
  g_variant_unref(pixmaps);
  GVariant* menu_path = host.get(name, "Menu");
  ASSERT_NE(menu_path, nullptr);
  EXPECT_STREQ(g_variant_get_string(menu_path, nullptr), kItemMenuPath);
  g_variant_unref(menu_path);
  EXPECT_EQ(exported_labels(host, name),
            (std::vector<std::string>{"brevlin \u2014 no timer", "-", "Start timer", "-", "Show brevlin", "Quit brevlin"}));

  // A left click (Activate) shows the window; so does the middle click, for trays that
  // keep the left click for the menu.
  std::string error;
  GVariant* answer = host.call(name, kItemPath, "org.kde.StatusNotifierItem", "Activate", g_variant_new("(ii)", 10, 10), &error);
  ASSERT_NE(answer, nullptr) << error;
  g_variant_unref(answer);
  EXPECT_EQ(app.shown, 1);
  answer = host.call(name, kItemPath, "org.kde.StatusNotifierItem", "SecondaryActivate", g_variant_new("(ii)", 10, 10), &error);
  ASSERT_NE(answer, nullptr) << error;
  g_variant_unref(answer);
  EXPECT_EQ(app.shown, 2);
  EXPECT_TRUE(app.events.empty());

  EXPECT_EQ(labels(tray.menu()),
            (std::vector<std::string>{"brevlin \u2014 no timer", "-", "Start timer", "-", "Show brevlin", "Quit brevlin"}));
  std::vector<GtkWidget*> items;
  collect_items(tray.menu(), items);
  gtk_menu_item_activate(GTK_MENU_ITEM(items[2]));  // Start timer
  gtk_menu_item_activate(GTK_MENU_ITEM(items[0]));  // the status line
  gtk_menu_item_activate(GTK_MENU_ITEM(items[4]));  // Show brevlin
  gtk_menu_item_activate(GTK_MENU_ITEM(items[5]));  // Quit
  EXPECT_EQ(app.events, (std::vector<std::pair<std::string, Json>>{{"tray-toggle", Json()},
                                                                   {"menu-event", Json("tray_status")}}));
  EXPECT_EQ(app.shown, 3);
  EXPECT_EQ(quit.chosen, std::vector<std::string>{"predefined " + std::to_string(static_cast<int>(Predefined::Quit))});

  TrayState state;
  state.status = tray.status_item();
  state.toggle = tray.toggle_item();
  CommandContext context;
  context.tray = &state;
  context.tray_tooltip = &tray.tooltip();
  const auto update = [&context](bool running, const std::string& label) {
    bool ok = false;
    dispatch_command(command_table(), context, {"update_tray", {{"running", running}, {"label", label}}, false},
                     [&ok](InvokeReply reply) { ok = reply.ok; });
    return ok;
  };
  ASSERT_TRUE(update(true, "Acme site"));
  EXPECT_EQ(labels(tray.menu())[0], "brevlin \u2014 Acme site");
  EXPECT_EQ(labels(tray.menu())[2], "Stop timer");
  EXPECT_EQ(host.tooltip(name), "brevlin \u2014 Acme site");
  EXPECT_EQ(host.string_property(name, "Title"), "brevlin \u2014 Acme site");
  EXPECT_TRUE(testing::spin_until([&] {
    const auto exported = exported_labels(host, name);
    return !exported.empty() && exported[0] == "brevlin \u2014 Acme site";
  }));
  ASSERT_TRUE(update(false, "Acme site"));
  EXPECT_EQ(labels(tray.menu())[0], "brevlin \u2014 no timer");
  EXPECT_EQ(labels(tray.menu())[2], "Start timer");
  EXPECT_EQ(host.tooltip(name), "brevlin");
}

TEST(JudgeNavigation, KeepsThePageOnItsOriginAndSendsWebLinksOut) {
  CommandTable table({});
  CommandContext context;
  struct NoShell : ShellFacilities {
    void check_update(std::function<void(Result<Json>)>) override {}
    void download_and_install(const std::string&, std::function<void(Result<Json>)>) override {}
    void relaunch() override {}
    void exit(int) override {}
  } shell;
  const BridgeRouter router("k", "brevlin://app", {}, table, context, shell);
  const std::vector<std::pair<std::string, NavigationVerdict>> cases = {
      {"brevlin://app/index.html", NavigationVerdict::Allow},
      {"brevlin://app/index.html#entries", NavigationVerdict::Allow},
      {"about:blank", NavigationVerdict::Allow},
      {"about:srcdoc", NavigationVerdict::Allow},
      {"blob:brevlin://app/3f2a", NavigationVerdict::Allow},
      {"https://example.com/help", NavigationVerdict::OpenExternally},
      {"http://example.com/", NavigationVerdict::OpenExternally},
      {"mailto:me@example.com", NavigationVerdict::OpenExternally},
      {"brevlin://apple/index.html", NavigationVerdict::Refuse},
      {"blob:https://example.com/1", NavigationVerdict::Refuse},
      {"file:///etc/passwd", NavigationVerdict::Refuse},
      {"data:text/html,<p>x</p>", NavigationVerdict::Refuse},
      {"javascript:alert(1)", NavigationVerdict::Refuse},
  };
  for (const auto& [uri, verdict] : cases) EXPECT_EQ(judge_navigation(router, uri), verdict) << uri;
}

// A posted body is read whole up to the bridge's limit and refused past it, whatever the
// size of the reads that bring it.
TEST(ReadWholeStream, ReadsUpToTheLimitAndNoFurther) {
  const std::string body = std::string(3 << 20, 'a') + "tail\xE2\x80\xA8";
  const auto read = [&body](std::size_t limit) {
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    auto text = read_whole_stream(stream, limit);
    g_object_unref(stream);
    return text;
  };
  EXPECT_EQ(read(body.size()), body);
  EXPECT_EQ(read(kMaxBridgeMessageBytes), body);
  EXPECT_EQ(read(body.size() - 1), std::nullopt);
  EXPECT_EQ(read(1 << 20), std::nullopt);
  EXPECT_EQ(read(0), std::nullopt);
}

// The whole shell with a fixture UI: window "main", the scheme, the bridge and setup_app.
class ShellApp : public Gtk {
 protected:
  void start(const std::string& served_probe = page_probe(), const std::string& ui_script = kUiScript) {
    ASSERT_FALSE(page_probe().empty());
    // The policy is computed from the page's probe; serving another probe text shows a stale hash.
    assets_ = testing::make_fixture_assets({{"/index.html", page(page_probe())},
                                            {"/assets/index-t.js", ui_script},
                                            {"/assets/index-t.css", "main{color:red}"}},
                                           icon_png());
    if (served_probe != page_probe()) {
      const auto hashes = assets_->record.page_script_hashes;
      served_ = testing::make_fixture_assets({{"/index.html", page(served_probe)}});
      for (auto& asset : assets_->record.assets) {
        if (asset.path == "/index.html") asset = served_->record.assets[0];
      }
      assets_->record.page_script_hashes = hashes;
    }
    ShellBuilder builder;
    builder.manage(std::make_unique<DbPath>(home_.db_path()));
    builder.manage(std::make_unique<TrayState>());
    builder.add_updater();
    builder.add_process();
    builder.add_window_state(".window-state.json");
    builder.invoke_handler(command_table());
    builder.setup(setup_app);
    AppContext context = build_app_context(assets_->record);
    context.updater = {};  // whatever this build sets, the tests contact no update server
    auto built = builder.build(std::move(context), options_);
    ASSERT_TRUE(built.ok());
    app_ = std::move(*built);
    ASSERT_TRUE(app_->create_main_window().ok());
    view_ = app_->web_view()->view();
    ASSERT_TRUE(testing::spin_until([this] { return !webkit_web_view_is_loading(view_); }));
  }

  std::string js(const std::string& script) {
    auto value = testing::evaluate(view_, script);
    return value.value_or("timeout");
  }

  // Counts the requests the page makes to the bridge's invoke path from now on.
  void count_invoke_requests() {
    g_signal_connect(view_, "resource-load-started",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebResource*, WebKitURIRequest* request, gpointer count) {
                       const std::string_view uri = webkit_uri_request_get_uri(request);
                       if (uri.find("/__bridge/invoke") != std::string_view::npos) ++*static_cast<int*>(count);
                     }),
                     &invoke_requests_);
  }

  int invoke_requests_ = 0;
  testing::TempHome home_;
  ShellOptions options_;
  std::unique_ptr<testing::FixtureAssets> assets_;
  std::unique_ptr<testing::FixtureAssets> served_;
  std::unique_ptr<App> app_;
  WebKitWebView* view_ = nullptr;
};

TEST_F(ShellApp, WindowOpensAtItsSizeAndCannotShrinkBelowTheMinimum) {
  start();
  GtkWindow* window = app_->main_window();
  ASSERT_TRUE(testing::spin_until([window] {
    int w = 0, h = 0;
    gtk_window_get_size(window, &w, &h);
    return w == 1080 && h == 720;
  }));
  gtk_window_resize(window, 400, 300);
  testing::spin_until([] { return false; }, std::chrono::milliseconds(300));
  int w = 0, h = 0;
  gtk_window_get_size(window, &w, &h);
  EXPECT_GE(w, 860);
  EXPECT_GE(h, 600);
}

// Every window of the program (the About dialog, file choosers, the print dialog) takes the
// default icon, so the application's own icon is the default from the start.
TEST_F(ShellApp, EveryWindowAndTheAboutDialogShowTheApplicationIcon) {
  start();
  const std::string png = icon_png();
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  ASSERT_TRUE(gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr));
  ASSERT_TRUE(gdk_pixbuf_loader_close(loader, nullptr));
  GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader);
  const auto same_picture = [icon](GdkPixbuf* other) {
    return other != nullptr && gdk_pixbuf_get_width(other) == gdk_pixbuf_get_width(icon) &&
           gdk_pixbuf_get_height(other) == gdk_pixbuf_get_height(icon) &&
           g_bytes_equal(gdk_pixbuf_read_pixel_bytes(other), gdk_pixbuf_read_pixel_bytes(icon));
  };

  GList* defaults = gtk_window_get_default_icon_list();
  EXPECT_TRUE(defaults != nullptr && same_picture(GDK_PIXBUF(defaults->data)));
  g_list_free(defaults);

  app_->run_predefined(Predefined::About);
  auto* about = static_cast<GtkAboutDialog*>(g_object_get_data(G_OBJECT(app_->main_window()), "gtk-about-dialog"));
  ASSERT_NE(about, nullptr);
  const char* logo_name = gtk_about_dialog_get_logo_icon_name(about);
  EXPECT_TRUE(same_picture(gtk_about_dialog_get_logo(about))) << "logo icon name: " << (logo_name ? logo_name : "none");
  g_object_unref(loader);
}

TEST_F(ShellApp, PageIsServedWithItsPolicyAndTheProbeRunsUnderIt) {
  start();
  WebKitURIResponse* response = webkit_web_resource_get_response(webkit_web_view_get_main_resource(view_));
  EXPECT_STREQ(webkit_uri_response_get_mime_type(response), "text/html");
  // The module script ran (so it was served as JavaScript) and the probe saw it mount.
  ASSERT_TRUE(testing::spin_until([this] { return js("return document.title") == "OK:1"; }, std::chrono::seconds(6)));
  // The stylesheet arrived as CSS.
  EXPECT_EQ(js("return getComputedStyle(document.querySelector('main')).color"), "rgb(255, 0, 0)");
  // Connections: the capture server's port is allowed, any other host is refused.
  EXPECT_EQ(js("const seen = []; document.addEventListener('securitypolicyviolation', e => seen.push(e.blockedURI));"
               "await fetch('https://example.com/x').catch(() => null);"
               "await fetch('http://127.0.0.1:45123/ping').catch(() => null);"
               "await new Promise(r => setTimeout(r, 100)); return seen.join(' ')"),
            "https://example.com/x");
  // Script the page adds at run time has no hash in the policy and does not run.
  EXPECT_EQ(js("const s = document.createElement('script'); s.textContent = 'window.__added = 1';"
               "document.head.appendChild(s); return String(window.__added)"),
            "undefined");
}

TEST_F(ShellApp, AChangedProbeWithoutANewHashDoesNotRun) {
  start(page_probe() + " ");
  testing::spin_until([] { return false; }, std::chrono::milliseconds(2600));
  EXPECT_EQ(js("return document.title"), "brevlin");
  EXPECT_EQ(js("return document.querySelectorAll('main').length"), "1") << "the UI script itself still runs";
}

TEST_F(ShellApp, CommandsRoundTripThroughTheBridge) {
  start();
  EXPECT_EQ(js("return await window.__BREVLIN__.invoke('no_such', {}).then(() => 'resolved', e => typeof e + ': ' + e)"),
            "string: unknown command no_such");
  EXPECT_EQ(js("return await window.__BREVLIN__.invoke('update_tray', {running: 'true', label: 'x'})"
               ".then(() => 'resolved', e => e)"),
            "invalid args `running` for command `update_tray`: invalid type: string \"true\", expected a boolean");
  EXPECT_EQ(js("return await window.__BREVLIN__.invoke('update_tray', {running: true, label: 'Acme site'})"),
            "null");
  // Arguments that have no JSON form are a rejected call, never a throw at the caller.
  EXPECT_EQ(js("const cyclic = {}; cyclic.self = cyclic;"
               "const calls = [window.__BREVLIN__.invoke('update_tray', {running: true, label: 1n}),"
               "               window.__BREVLIN__.invoke('update_tray', cyclic)];"
               "const seen = await Promise.all(calls.map(p => p.then(() => 'resolved', e => typeof e)));"
               "return seen.join(' ')"),
            "string string");
  EXPECT_EQ(labels(app_->tray()->menu())[0], "brevlin \u2014 Acme site");
  EXPECT_EQ(js("return typeof await window.__BREVLIN__.invoke('load_db', {})"), "string");
  EXPECT_TRUE(fs::exists(home_.db_path()));
  // The updater answers from its worker thread through the main loop.
  EXPECT_EQ(js("return await window.__BREVLIN__.checkUpdate().then(u => 'resolved ' + u, e => e)"),
            "updates are not configured in this build");
  // A frame gets no bridge of its own, and a message without the bridge's key is refused.
  EXPECT_EQ(js("const f = document.createElement('iframe'); f.srcdoc = '<p>frame</p>';"
               "await new Promise(r => { f.onload = r; document.body.appendChild(f); });"
               "const w = f.contentWindow; const own = typeof w.__BREVLIN__;"
               "const reply = await w.webkit.messageHandlers.brevlin.postMessage("
               "JSON.stringify({kind: 'invoke', name: 'load_db', args: '{}'}));"
               "return own + ' ' + reply"),
            R"(undefined {"ok":false,"value":"bridge call refused: not from the application's page"})");
  // Desktop notifications are granted to the page; location is not.
  EXPECT_EQ(js("return await Notification.requestPermission()"), "granted");
  EXPECT_EQ(js("return await new Promise(r => navigator.geolocation.getCurrentPosition(() => r('granted'), e => r('denied ' + e.code)))"),
            "denied 1");
  // The bridge object cannot be replaced by the page.
  EXPECT_EQ(js("window.__BREVLIN__ = null; return typeof window.__BREVLIN__.invoke"), "function");
}

// The page channel's function is the bridge's alone: neither the page's scripts nor a frame
// can reach it, and command calls then make no request to the invoke path.
TEST_F(ShellApp, CommandCallsTravelOverThePageChannelOutOfThePagesReach) {
  start();
  EXPECT_EQ(js("return typeof window.__brevlinPageChannel + ' ' + Object.keys(window).filter(k => k.includes('Channel')).length"),
            "undefined 0");
  EXPECT_EQ(js("const f = document.createElement('iframe'); f.srcdoc = '<p>frame</p>';"
               "await new Promise(r => { f.onload = r; document.body.appendChild(f); });"
               "return typeof f.contentWindow.__brevlinPageChannel"),
            "undefined");
  count_invoke_requests();
  EXPECT_EQ(js("const b = window.__BREVLIN__; await b.invoke('save_db', {data: '{}'});"
               "return typeof await b.invoke('load_db', {})"),
            "string");
  EXPECT_EQ(invoke_requests_, 0);
}

// Over the page channel, or over the invoke path where the page has none, database commands
// keep the page's order: a load sent right after two saves sees the second. The scheme's
// invoke path answers only posted calls with the key, whichever carries the page's calls.
class ShellAppTransport : public ShellApp, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(ShellApp, ShellAppTransport, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "PageChannel" : "InvokePath";
                         });

TEST_P(ShellAppTransport, CommandCallsTravelInOrder) {
  options_.page_channel = GetParam();
  start();
  count_invoke_requests();
  EXPECT_EQ(js("const b = window.__BREVLIN__;"
               "const save = (name) => b.invoke('save_db', {data: JSON.stringify({clients: [{id: 'c1', name}]})});"
               "const calls = [save('First'), save('Second'), b.invoke('load_db', {})];"
               "const [, , loaded] = await Promise.all(calls);"
               "return JSON.parse(loaded).clients[0].name"),
            "Second");
  // Values of each kind arrive as they left: text as text, null and errors as themselves.
  EXPECT_EQ(js("const b = window.__BREVLIN__;"
               "const text = await b.invoke('load_db', {});"
               "const none = await b.invoke('update_tray', {running: false, label: ''});"
               "const error = await b.invoke('save_db', {}).then(() => 'resolved', e => e);"
               "return [typeof text, text.startsWith('{'), String(none), error].join(' | ')"),
            "string | true | null | invalid args `data` for command `save_db`: command save_db missing required key data");
  // A call whose arguments are one text sends it as the body, as it stands: text beyond
  // ASCII and the line separators come back as they went, a lone surrogate (which has no
  // UTF-8 form) as U+FFFD, also when JSON.stringify has escaped it.
  EXPECT_EQ(js(R"JS(const b = window.__BREVLIN__;
               const name = 'Caf\u00e9 \u2014 \u2028\u2029 \ud83d\ude00 "q" \\ </script>';
               await b.invoke('save_db', {data: JSON.stringify({clients: [{id: 'c1', name}]})});
               const back = JSON.parse(await b.invoke('load_db', {})).clients[0].name;
               await b.invoke('save_db', {data: '{"clients":[{"id":"c1","name":"lone \ud800 x"}]}'});
               const lone = JSON.parse(await b.invoke('load_db', {})).clients[0].name;
               await b.invoke('save_db', {data: JSON.stringify({clients: [{id: 'c1', name: 'cut \ud83d'}]})});
               const cut = JSON.parse(await b.invoke('load_db', {})).clients[0].name;
               return [back === name, lone === 'lone \ufffd x', cut === 'cut \ufffd'].join(' '))JS"),
            "true true true");
  // A text of megabytes is encoded in slices: a surrogate pair across a slice's end, text
  // beyond ASCII and a lone surrogate arrive as a short text's do, and a load sent right after
  // it still sees it; so does a text whose bytes outgrow the room first made for them.
  EXPECT_EQ(js(R"JS(const b = window.__BREVLIN__;
               const head = '{"clients":[{"id":"c1","name":"';
               const pad = 'x'.repeat((1 << 20) - 1 - head.length);
               const tail = '\ud83d\ude00 caf\u00e9 \u2028 lone \ud800 ' + 'y'.repeat(1 << 20);
               const saved = b.invoke('save_db', {data: head + pad + tail + '"}]}'});
               const loaded = b.invoke('load_db', {});
               await saved;
               const name = JSON.parse(await loaded).clients[0].name;
               const wide = '\u00e9\u20ac\ud83d\ude00'.repeat(1 << 19);
               await b.invoke('save_db', {data: JSON.stringify({clients: [{id: 'c1', name: wide}]})});
               const back = JSON.parse(await b.invoke('load_db', {})).clients[0].name;
               return [name === pad + tail.replace('\ud800', '\ufffd'), back === wide].join(' '))JS"),
            "true true");
  // The text may come as its UTF-8 bytes, which go as the body as they are: they arrive as
  // the text, in order with the calls around them, also when they are megabytes; bytes that
  // are not UTF-8 are refused and change nothing.
  EXPECT_EQ(js(R"JS(const b = window.__BREVLIN__;
               const utf8 = (text) => new TextEncoder().encode(text);
               const name = 'Caf\u00e9 \ud83d\ude00 \u2028 "q"';
               const saved = b.invoke('save_db', {data: utf8(JSON.stringify({clients: [{id: 'c1', name}]}))});
               const loaded = b.invoke('load_db', {});
               await saved;
               const back = JSON.parse(await loaded).clients[0].name;
               const big = '\u00e9z'.repeat(3 << 19);
               await b.invoke('save_db', {data: utf8(JSON.stringify({clients: [{id: 'c1', name: big}]}))});
               const large = JSON.parse(await b.invoke('load_db', {})).clients[0].name;
               const bad = await b.invoke('save_db', {data: new Uint8Array([0x7b, 0xff, 0x7d])}).then(() => 'resolved', e => e);
               const kept = JSON.parse(await b.invoke('load_db', {})).clients[0].name;
               return [back === name, large === big, bad, kept === big].join(' | '))JS"),
            "true | true | malformed bridge message | true");
  // A text given as bytes that are part of a larger buffer goes as just those bytes.
  EXPECT_EQ(js(R"JS(const b = window.__BREVLIN__;
               const whole = new TextEncoder().encode('xx{"clients":[{"id":"c1","name":"part"}]}yy');
               await b.invoke('save_db', {data: whole.subarray(2, whole.length - 2)});
               return JSON.parse(await b.invoke('load_db', {})).clients[0].name)JS"),
            "part");
  EXPECT_EQ(invoke_requests_ == 0, GetParam()) << invoke_requests_;
  // The text call's checks: its key, and a command that takes no such argument.
  EXPECT_EQ(js(R"JS(const r = await fetch('brevlin://app/__bridge/invoke', {method: 'POST', body: '{}',
                 headers: {'X-Brevlin-Key': 'guess', 'X-Brevlin-Command': 'save_db', 'X-Brevlin-Argument': 'data'}});
               const other = await window.__BREVLIN__.invoke('save_db', {text: '{}'}).then(() => 'resolved', e => e);
               return [r.status, r.headers.get('X-Brevlin-Outcome'), await r.text(), other].join(' | '))JS"),
            "200 | error | bridge call refused: not from the application's page | invalid args `data` for command "
            "`save_db`: command save_db missing required key data");
  // A part of a text call is read only with a part header the page script writes, and is
  // checked as a whole call is.
  EXPECT_EQ(js(R"JS(const part = async (header) => {
                 const r = await fetch('brevlin://app/__bridge/invoke', {method: 'POST', body: '{',
                   headers: {'X-Brevlin-Key': 'guess', 'X-Brevlin-Command': 'save_db', 'X-Brevlin-Argument': 'data',
                             'X-Brevlin-Part': header}});
                 return r.headers.get('X-Brevlin-Outcome') + ' ' + await r.text();
               };
               return [await part('1/0/2'), await part('1/2/2'), await part('one')].join(' | '))JS"),
            "error bridge call refused: not from the application's page | error malformed bridge message | "
            "error malformed bridge message");
  // Without the key, or not posted, a call there is refused like any other.
  EXPECT_EQ(js("const r = await fetch('brevlin://app/__bridge/invoke', {method: 'POST',"
               "  body: JSON.stringify({kind: 'invoke', name: 'load_db', args: '{}'})});"
               "return [r.status, r.headers.get('X-Brevlin-Outcome'), r.headers.get('X-Brevlin-Form'), await r.text()]"
               ".join(' ')"),
            "200 error text bridge call refused: not from the application's page");
  EXPECT_EQ(js("const r = await fetch('brevlin://app/__bridge/invoke'); return String(r.status)"), "403");
}

TEST_F(ShellApp, EventsArriveAsDataFromMenuTrayAndShortcut) {
  start();
  ASSERT_EQ(js("return Array.isArray(window.__heard)"), "true");
  const std::string hostile = "</script><img src=x onerror=\"window.__pwned=1\">\u2028'\"\\";
  app_->emit("menu-event", Json(hostile));
  std::vector<GtkWidget*> items;
  GList* children = gtk_container_get_children(GTK_CONTAINER(app_->main_window()));
  GtkWidget* layout = GTK_WIDGET(children->data);
  g_list_free(children);
  children = gtk_container_get_children(GTK_CONTAINER(layout));
  for (GList* l = children; l; l = l->next) {
    if (GTK_IS_MENU_BAR(l->data)) collect_items(GTK_WIDGET(l->data), items);
  }
  g_list_free(children);
  for (GtkWidget* item : items) {
    if (!GTK_IS_SEPARATOR_MENU_ITEM(item) && menu_item_id(item) == "new_invoice") gtk_menu_item_activate(GTK_MENU_ITEM(item));
  }
  std::vector<GtkWidget*> tray_items;
  collect_items(app_->tray()->menu(), tray_items);
  gtk_menu_item_activate(GTK_MENU_ITEM(tray_items[2]));  // Start timer
  on_shortcut(*app_, ShortcutState::Pressed);
  on_shortcut(*app_, ShortcutState::Released);
  ASSERT_TRUE(testing::spin_until([this] { return js("return window.__heard.length") == "5"; }));
  const Json heard = Json::parse(js("return JSON.stringify(window.__heard)"));
  EXPECT_EQ(heard, Json::array({Json::array({"menu-event", hostile}), Json::array({"menu-event", "new_invoice"}),
                                 Json::array({"menu-event", "new_invoice"}), Json::array({"tray-toggle", nullptr}),
                                 Json::array({"tray-toggle", nullptr})}));
  EXPECT_EQ(js("return String(window.__pwned) + document.querySelectorAll('img').length"), "undefined0");

  // An unlistened handler hears nothing more; the others still do.
  ASSERT_EQ(js("window.__late = []; const stop = await window.__BREVLIN__.listen('menu-event', e => window.__late.push(e.payload));"
               "window.__stop = stop; return typeof stop"),
            "function");
  app_->emit("menu-event", Json("go_today"));
  ASSERT_TRUE(testing::spin_until([this] { return js("return window.__late.length") == "1"; }));
  js("window.__stop(); return 1");
  app_->emit("menu-event", Json("go_reports"));
  ASSERT_TRUE(testing::spin_until([this] { return js("return window.__heard.length") == "7"; }));
  EXPECT_EQ(js("return JSON.stringify(window.__late)"), R"(["go_today"])");
}

TEST_F(ShellApp, EditMenuItemsActOnThePage) {
  start();
  std::vector<GtkWidget*> items;
  GList* children = gtk_container_get_children(GTK_CONTAINER(app_->main_window()));
  GList* parts = gtk_container_get_children(GTK_CONTAINER(children->data));
  for (GList* l = parts; l; l = l->next) {
    if (GTK_IS_MENU_BAR(l->data)) collect_items(GTK_WIDGET(l->data), items);
  }
  g_list_free(parts);
  g_list_free(children);
  const auto choose = [&items](const std::string& label) {
    for (GtkWidget* item : items) {
      if (!GTK_IS_SEPARATOR_MENU_ITEM(item) && label_of(item) == label) {
        gtk_menu_item_activate(GTK_MENU_ITEM(item));
        return;
      }
    }
    FAIL() << "no menu item " << label;
  };
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  js("const i = document.createElement('input'); i.id = 'field'; i.value = 'hello'; document.body.appendChild(i);"
     "i.focus(); i.setSelectionRange(5, 5); return 1");
  const auto field = [this] {
    return js("const i = document.getElementById('field'); return i.value + ' ' + i.selectionStart + '-' + i.selectionEnd");
  };
  choose("Select All");
  EXPECT_TRUE(testing::spin_until([&] { return field() == "hello 0-5"; }, std::chrono::seconds(5))) << field();
  choose("Cut");
  EXPECT_TRUE(testing::spin_until([&] { return field() == " 0-0"; }, std::chrono::seconds(5))) << field();
  choose("Paste");
  EXPECT_TRUE(testing::spin_until([&] { return field() == "hello 5-5"; }, std::chrono::seconds(5))) << field();
  choose("Undo");
  EXPECT_TRUE(testing::spin_until([&] { return field() == " 0-0"; }, std::chrono::seconds(5))) << field();
}

TEST_F(ShellApp, NavigationAwayFromTheAppIsRefused) {
  start();
  js("location.href = 'https://example.com/'; return 1");
  testing::spin_until([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_STREQ(webkit_web_view_get_uri(view_), "brevlin://app/index.html");
  EXPECT_EQ(js("return typeof window.__BREVLIN__"), "object");
}

TEST_F(ShellApp, TheUisOwnFilesDownload) {
  start();
  std::vector<std::string> started;
  const gulong handler = g_signal_connect(
      webkit_web_context_get_default(), "download-started", G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download,
                                                                          gpointer data) {
        static_cast<std::vector<std::string>*>(data)->push_back(
            webkit_uri_request_get_uri(webkit_download_get_request(download)));
        webkit_download_cancel(download);
      }),
      &started);
  js("const a = document.createElement('a'); a.href = URL.createObjectURL(new Blob(['x;y'], {type: 'text/csv'}));"
     "a.download = 'report.csv'; document.body.appendChild(a); a.click(); return 1");
  EXPECT_TRUE(testing::spin_until([&started] { return !started.empty(); }, std::chrono::seconds(5)));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].rfind("blob:brevlin://app/", 0), 0u) << started[0];
  EXPECT_STREQ(webkit_web_view_get_uri(view_), "brevlin://app/index.html");
  g_signal_handler_disconnect(webkit_web_context_get_default(), handler);
}

TEST_F(ShellApp, WindowStateIsWrittenAtQuitAndRestoredShown) {
  start();
  GtkWindow* window = app_->main_window();
  gtk_window_resize(window, 1000, 700);
  ASSERT_TRUE(testing::spin_until([window] {
    int w = 0, h = 0;
    gtk_window_get_size(window, &w, &h);
    return w == 1000 && h == 700;
  }));
  gtk_widget_hide(GTK_WIDGET(window));
  app_->quit();
  const auto stored =
      load_window_state((home_.path() / ".local/share/app.brevlin.desktop/.window-state.json").string(), "main");
  ASSERT_TRUE(stored);
  EXPECT_EQ(std::make_pair(stored->width, stored->height), std::make_pair(1000, 700));
  EXPECT_FALSE(stored->visible);
  app_.reset();
  start();
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(app_->main_window())));
  ASSERT_TRUE(testing::spin_until([this] {
    int w = 0, h = 0;
    gtk_window_get_size(app_->main_window(), &w, &h);
    return w == 1000 && h == 700;
  }));
}

TEST_F(ShellApp, ClosingTheWindowLeavesNoDanglingWindow) {
  start();
  GtkWidget* window = GTK_WIDGET(app_->main_window());
  bool destroyed = false;
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
                   &destroyed);
  app_->run_predefined(Predefined::CloseWindow);
  ASSERT_TRUE(testing::spin_until([&destroyed] { return destroyed; }));
  EXPECT_EQ(app_->main_window(), nullptr);
  // What may still arrive after the close (the tray's "Show brevlin", a second launch, an
  // event, the quit) finds no window and acts on nothing.
  app_->show_main_window();
  app_->emit("menu-event", Json("go_today"));
  app_->quit();
  app_.reset();
}


TEST_F(ShellApp, TheWindowTitleFollowsThePage) {
  start();
  GtkWindow* window = app_->main_window();
  const std::string running = "\u25cf 0:12:04 \u2014 Site \u2014 Today \u2014 brevlin \u2014 timesheet.db";
  js("document.title = " + Json(running).dump() + "; return 1");
  EXPECT_TRUE(testing::spin_until([&] { return gtk_window_get_title(window) == running; }, std::chrono::seconds(5)))
      << gtk_window_get_title(window);
  // A page without a title leaves the window its own.
  js("document.title = ''; return 1");
  EXPECT_TRUE(testing::spin_until(
      [&] { return std::string(gtk_window_get_title(window)) == "brevlin \u2014 timesheet.db"; }, std::chrono::seconds(5)))
      << gtk_window_get_title(window);
}

// The probe reports a start that failed; its timer must not hide the error it exists to show.
TEST_F(ShellApp, AnErrorBeforeTheUiMountsStaysInTheTitle) {
  start(page_probe(), "throw new Error('no UI today');");
  ASSERT_TRUE(testing::spin_until([this] { return js("return document.title").rfind("ERR:", 0) == 0; },
                                  std::chrono::seconds(5)));
  testing::spin_until([] { return false; }, std::chrono::milliseconds(2600));  // past the probe's 2 s
  const std::string title = js("return document.title");
  EXPECT_EQ(title.rfind("ERR:", 0), 0u) << title;
  EXPECT_NE(title.find("no UI today"), std::string::npos) << title;
  EXPECT_EQ(gtk_window_get_title(app_->main_window()), title);
}

TEST_F(ShellApp, ThePolicyKeepsBaseAndFormTargetsOnThePage) {
  start();
  EXPECT_EQ(js("const seen = []; document.addEventListener('securitypolicyviolation', e => seen.push(e.violatedDirective));"
               "const base = document.createElement('base'); base.href = 'https://example.com/'; document.head.appendChild(base);"
               "const form = document.createElement('form'); form.method = 'post'; form.action = 'https://example.com/in';"
               "document.body.appendChild(form); form.submit();"
               "await new Promise(r => setTimeout(r, 200)); return seen.sort().join(' ') + ' ' + document.baseURI"),
            "base-uri form-action brevlin://app/index.html");
}

// Closing the window ends the application: the page's save, still waiting for its delay,
// must have reached the native side before the window goes.
TEST_F(ShellApp, ClosingTheWindowWaitsForThePageToSave) {
  start();
  ASSERT_EQ(js("window.__BREVLIN__.listen('save-now', () => new Promise(r => setTimeout(r, 300)).then(() =>"
               "  window.__BREVLIN__.invoke('update_tray', {running: true, label: 'saved'}))); return 1"),
            "1");
  struct Seen {
    App* app;
    bool destroyed = false;
    std::string tray_at_close;
  } seen{app_.get(), false, {}};
  g_signal_connect(GTK_WIDGET(app_->main_window()), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto* s = static_cast<Seen*>(data);
                     s->destroyed = true;
                     s->tray_at_close = labels(s->app->tray()->menu())[0];
                   }),
                   &seen);
  app_->run_predefined(Predefined::CloseWindow);
  ASSERT_TRUE(testing::spin_until([&seen] { return seen.destroyed; }, std::chrono::seconds(10)));
  EXPECT_EQ(seen.tray_at_close, "brevlin \u2014 saved");
}

// A page that never answers holds a close up for the bound, not for ever.
TEST_F(ShellApp, APageThatNeverSavesDelaysTheCloseOnlyForTheBound) {
  start();
  ASSERT_EQ(js("window.__BREVLIN__.listen('save-now', () => new Promise(() => {})); return 1"), "1");
  bool destroyed = false;
  g_signal_connect(GTK_WIDGET(app_->main_window()), "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }), &destroyed);
  app_->run_predefined(Predefined::CloseWindow);
  testing::spin_until([] { return false; }, std::chrono::milliseconds(1000));
  EXPECT_FALSE(destroyed) << "closed before the page could save";
  EXPECT_TRUE(testing::spin_until([&destroyed] { return destroyed; }, kPageSaveBound + std::chrono::seconds(5)));
}

// A write of SecretsFile killed midway leaves a temporary copy with the passwords in it; the
// next start removes it (and nothing else).
TEST_F(ShellApp, StartRemovesTemporarySecretsFilesLeftBehind) {
  const fs::path folder = home_.brevlin_dir();
  fs::create_directories(folder);
  const std::vector<std::string> stale = {".secrets.json.tmp-Ab12Cd", ".secrets.json.tmp-zzzzzz"};
  const std::vector<std::string> kept = {".secrets.json", ".secrets.json.tmp-longer-name", "notes.json.tmp-Ab12Cd"};
  for (const auto& name : stale) std::ofstream(folder / name) << R"({"smtpPass":"half)";
  for (const auto& name : kept) std::ofstream(folder / name) << "{}";
  start();
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(folder / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
}

}  // namespace
}  // namespace brevlin::shell
