#include "shell/app.h"

#include <glib-unix.h>
#include <sys/random.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/frontmost_x11.h"
#include "shell/build_settings.h"
#include "shell/commands/help_address.h"
#include "platform/os_error.h"
#include "platform/atomic_file.h"
#include "platform/run_within.h"
#include "shell/background_threads.h"
#include "shell/main_thread.h"
#include "shell/raise_time.h"
#include "shell/page_channel.h"
#include "shell/web_extension_folder.h"
#include "shell/web_extension_module.h"
#include "shell/window_title.h"
#include "store/home.h"

namespace brevlin::shell {
namespace {

[[noreturn]] void state_missing(const char* type) {
  std::fprintf(stderr, "state() called before manage() for %s\n", type);
  std::exit(101);
}

std::string random_key() {
  unsigned char bytes[24];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) {
    key += kHex[b >> 4];
    key += kHex[b & 15];
  }
  return key;
}

std::string data_folder() { return home_dir() + "/.local/share/app.brevlin.desktop"; }

// Gives the web processes `web_context` starts from now on the page channel's module, for
// the page of `origin`. Main thread; false, with a note on the standard error, when the
// module cannot be written out, and command calls then go over the invoke path.
bool set_up_page_channel(WebKitWebContext* web_context, const std::string& origin) {
  const std::string folder = data_folder() + "/web-extension";
  if (auto installed = install_web_extension(folder, page_channel_module()); !installed) {
    std::fprintf(stderr, "brevlin: no page channel (%s): command calls go over the invoke path\n",
                 installed.error().c_str());
    return false;
  }
  webkit_web_context_set_web_extensions_directory(web_context, folder.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(web_context,
                                                                 g_variant_new("(su)", origin.c_str(), kChannelForm));
  return true;
}

GdkPixbuf* icon_pixbuf(std::string_view png) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf) g_object_ref(pixbuf);
  }
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace

Result<std::unique_ptr<App>> ShellBuilder::build(AppContext context, ShellOptions options) {
  if (table_ == nullptr) return fail("no command handler installed");
  return std::make_unique<App>(std::move(*this), std::move(context), options);
}

App::App(ShellBuilder&& builder, AppContext context, ShellOptions options)
    : db_path_state_(std::move(builder.db_path_)),
      tray_state_(std::move(builder.tray_)),
      process_facility_(builder.process_),
      window_state_file_(std::move(builder.window_state_file_)),
      table_(builder.table_),
      setup_(std::move(builder.setup_)),
      context_(std::move(context)),
      options_(options),
      opener_(platform::make_xdg_opener()),
      frontmost_(platform::make_x11_frontmost_reader()),
      bridge_key_(random_key()) {
  commands_.db_path = db_path_state_.get();
  commands_.tray = tray_state_.get();
  commands_.opener = opener_.get();
  commands_.frontmost = frontmost_.get();
  commands_.help_base = brevlin::help_base(kHelpBaseUrl, running_executable_path());
  workers_ = std::make_unique<CommandWorkers>(post_to_main);
  commands_.workers = workers_.get();
  database_ = std::make_unique<DatabaseThread>(post_to_main);
  commands_.database = database_.get();
  std::set<std::string> facilities;
  for (const auto& name : context_.page_facilities) {
    const bool updater = name.rfind("updater.", 0) == 0;
    const bool process = name.rfind("process.", 0) == 0;
    if ((updater && builder.updater_) || (process && process_facility_)) facilities.insert(name);
  }
  if (builder.updater_) {
    updater_ = std::make_shared<Updater>(UpdaterSettings{context_.updater.endpoint, context_.updater.pubkey,
                                                         context_.version, running_executable_path(), {}});
  }
  router_ = std::make_unique<BridgeRouter>(bridge_key_, context_.origin, std::move(facilities), *table_, commands_, *this);
  menu_actions_.on_menu_event = [this](std::string_view id) { on_menu_event(*this, id); };
  menu_actions_.on_predefined = [this](Predefined item) { run_predefined(item); };
}

App::~App() {
  // First: no background thread or command worker may outlive the application or use
  // SQLite after main returns.
  database_->finish_and_join();
  workers_->stop_and_join();
  background_.stop_and_join();
  page_save_.reset();
  shortcut_.reset();
  commands_.tray_tooltip = nullptr;
  tray_.reset();
  if (window_ != nullptr) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
  if (view_) g_signal_handlers_disconnect_by_data(view_->view(), this);
  downloads_.reset();
  view_.reset();
  if (application_) g_object_unref(application_);
}

DbPath& App::db_path() {
  if (!db_path_state_) state_missing("brevlin::DbPath");
  return *db_path_state_;
}

TrayState& App::tray_state() {
  if (!tray_state_) state_missing("brevlin::TrayState");
  return *tray_state_;
}

int App::run() {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "error while running brevlin: cannot open the display\n");
    return 101;
  }
  auto flags = options_.automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS;
  application_ = gtk_application_new(context_.identifier.c_str(), flags);
  g_signal_connect(application_, "activate", G_CALLBACK(on_activate), this);
  // A session logout or `kill` quits like the Quit item, so the window state is kept.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    g_unix_signal_add(signal, +[](gpointer self) -> gboolean {
      static_cast<App*>(self)->quit();
      return G_SOURCE_CONTINUE;
    }, this);
  }
  char program[] = "brevlin";
  char* argv[] = {program, nullptr};
  const int status = g_application_run(G_APPLICATION(application_), 1, argv);
  // What the page sent last is written and the copies under way may land, within a bound:
  // a sync folder whose file system stalls must not keep the program from ending. What was
  // committed is in the database either way; a copy cut short is removed at the next start.
  work_abandoned_ = !platform::run_within(kQuitWait, [this] {
    database_->finish_and_join();
    workers_->stop_and_join();
    background_.stop_and_join();
  });
  return status != 0 ? status : exit_code_;
}

void App::on_activate(GtkApplication*, gpointer self) {
  auto* app = static_cast<App*>(self);
  // A second launch lands here in the running process: bring the window forward.
  if (app->window_ != nullptr) {
    app->show_main_window();
    return;
  }
  if (auto status = app->create_main_window(); !status) {
    std::fprintf(stderr, "Failed to setup app: %s\n", status.error().c_str());
    app->database_->finish_and_join();
    app->workers_->stop_and_join();
    app->background_.stop_and_join();  // threads the setup started before it failed
    std::exit(101);
  }
}

Status App::create_main_window() {
  WebKitWebContext* web_context = webkit_web_context_get_default();
  register_asset_scheme(web_context, context_);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(web_context, TRUE);
    g_signal_connect(web_context, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
                       auto* app = static_cast<App*>(self);
                       WebKitApplicationInfo* info = webkit_application_info_new();
                       webkit_application_info_set_name(info, app->context_.product_name.c_str());
                       webkit_application_info_set_version(info, 0, 4, 11);
                       webkit_automation_session_set_application_info(session, info);
                       webkit_application_info_unref(info);
                       g_signal_connect(session, "create-web-view",
                                        G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                                          return static_cast<App*>(data)->view_->view();
                                        }),
                                        self);
                     }),
                     this);
  }
  // The page is asked for first, so the web process starts while the window, the menu, the
  // tray and the background threads are set up; its requests reach the shell only once this
  // has returned to the event loop, when the setup is complete.
  const bool channel = options_.page_channel && set_up_page_channel(web_context, context_.origin);
  view_ = std::make_unique<WebViewHost>(web_context, context_, bridge_key_, *router_, opener_.get(),
                                        WebViewOptions{options_.automation, channel});
  downloads_ = std::make_unique<DownloadDestinations>(web_context, view_->view(), desktop_download_folder,
                                                      [this](const Json& payload) { emit(kDownloadFinishedEvent, payload); });
  view_->load(context_.window.url);
  GtkWidget* window =
      application_ ? gtk_application_window_new(application_) : gtk_window_new(GTK_WINDOW_TOPLEVEL);
  window_ = GTK_WINDOW(window);
  gtk_window_set_title(window_, context_.window.title.c_str());
  GdkGeometry hints{};
  hints.min_width = context_.window.min_width;
  hints.min_height = context_.window.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_default_size(window_, context_.window.width, context_.window.height);
  geometry_.width = context_.window.width;
  geometry_.height = context_.window.height;
  // The default icon, not the main window's own: the About dialog draws it as its logo, and
  // every other window the program opens (file choosers, the print dialog) shows it too. It
  // comes from the program itself, so it is there when no icon is installed.
  if (GdkPixbuf* icon = icon_pixbuf(context_.assets.icon_png)) {
    gtk_window_set_default_icon(icon);
    g_object_unref(icon);
  } else {
    return fail("the application icon cannot be decoded");
  }
  accel_ = gtk_accel_group_new();
  gtk_window_add_accel_group(window_, accel_);
  g_object_unref(accel_);
  layout_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), layout_);
  gtk_box_pack_end(GTK_BOX(layout_), GTK_WIDGET(view_->view()), TRUE, TRUE, 0);
  g_signal_connect(view_->view(), "close", G_CALLBACK(+[](WebKitWebView*, gpointer self) {
                     static_cast<App*>(self)->quit();
                   }),
                   this);
  g_signal_connect(view_->view(), "notify::title", G_CALLBACK(+[](WebKitWebView*, GParamSpec*, gpointer self) {
                     static_cast<App*>(self)->follow_page_title();
                   }),
                   this);
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
  // A closed window is gone for good: what arrives after it (the tray's Show, a second
  // launch, the quit, the destructor) must not touch it.
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     auto* app = static_cast<App*>(self);
                     app->window_ = nullptr;
                     app->layout_ = nullptr;
                   }),
                   this);
  apply_window_state();

  if (setup_) {
    if (auto status = setup_(*this); !status) return status;
  }
  gtk_widget_show_all(window);
  gtk_window_present(window_);
  return {};
}

void App::set_menu_bar(GtkWidget* bar) {
  gtk_box_pack_start(GTK_BOX(layout_), bar, FALSE, FALSE, 0);
  gtk_widget_show_all(bar);
}

void App::set_tray(std::unique_ptr<Tray> tray) {
  tray_ = std::move(tray);
  commands_.tray_tooltip = tray_ ? &tray_->tooltip() : nullptr;
}

Result<std::string> App::tray_icon_file() const {
  const std::string folder = data_folder() + "/icons";
  const std::string path = folder + "/brevlin-tray.png";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(platform::os_error(ec.value()));
  if (auto written = platform::replace_file_unless_same(path, context_.assets.icon_png); !written) return fail(written.error());
  return path;
}

void App::emit(std::string_view event, const Json& payload) {
  if (view_) view_->emit(event, payload);
}

void App::show_main_window() {
  if (window_ != nullptr) show_and_raise(window_);
}

void App::check_update(std::function<void(Result<Json>)> done) {
  std::thread([updater = updater_, done = std::move(done)]() mutable {
    auto checked = updater->check();
    Result<Json> outcome = checked ? Result<Json>(checked->has_value() ? Updater::describe(**checked) : Json())
                                   : Result<Json>(fail(checked.error()));
    post_to_main([done = std::move(done), outcome = std::move(outcome)]() mutable { done(std::move(outcome)); });
  }).detach();
}

void App::download_and_install(const std::string& version, std::function<void(Result<Json>)> done) {
  std::thread([updater = updater_, version, done = std::move(done)]() mutable {
    auto installed = updater->download_and_install(version);
    Result<Json> outcome = installed ? Result<Json>(Json()) : Result<Json>(fail(installed.error()));
    post_to_main([done = std::move(done), outcome = std::move(outcome)]() mutable { done(std::move(outcome)); });
  }).detach();
}

void App::relaunch() {
  relaunch_ = true;
  quit();
}

void App::exit(int code) {
  exit_code_ = code;
  quit();
}

void App::quit() {
  if (quitting_) return;
  quitting_ = true;
  save_window_state();
  save_page_then([this] {
    if (application_) g_application_quit(G_APPLICATION(application_));
  });
}

void App::save_page_then(std::function<void()> then) {
  after_page_save_.push_back(std::move(then));
  if (page_save_) return;
  const auto run_waiting = [this] {
    auto waiting = std::move(after_page_save_);
    after_page_save_.clear();
    for (auto& next : waiting) next();
  };
  // A closed window took its page with it: nothing is left to save.
  if (!view_ || window_ == nullptr) {
    run_waiting();
    return;
  }
  page_save_ = std::make_unique<PageSaveRequest>(view_->view(), kPageSaveBound, [this, run_waiting] {
    page_save_.reset();  // a later request asks the page again
    run_waiting();
  });
}

void App::follow_page_title() {
  if (window_ == nullptr || !view_) return;
  const char* title = webkit_web_view_get_title(view_->view());
  const std::string wanted = window_title_for(title != nullptr ? title : "", context_.window.title);
  if (wanted != gtk_window_get_title(window_)) gtk_window_set_title(window_, wanted.c_str());
}

void App::run_predefined(Predefined item) {
  WebKitWebView* view = view_ ? view_->view() : nullptr;
  const auto edit = [view](const char* command) {
    if (view) webkit_web_view_execute_editing_command(view, command);
  };
  switch (item) {
    case Predefined::About:
      gtk_show_about_dialog(window_, "program-name", context_.product_name.c_str(), "version", context_.version.c_str(),
                            nullptr);
      break;
    case Predefined::Hide: if (window_) gtk_widget_hide(GTK_WIDGET(window_)); break;
    case Predefined::Quit: quit(); break;
    case Predefined::CloseWindow: if (window_) gtk_window_close(window_); break;
    case Predefined::Undo: edit(WEBKIT_EDITING_COMMAND_UNDO); break;
    case Predefined::Redo: edit(WEBKIT_EDITING_COMMAND_REDO); break;
    case Predefined::Cut: edit(WEBKIT_EDITING_COMMAND_CUT); break;
    case Predefined::Copy: edit(WEBKIT_EDITING_COMMAND_COPY); break;
    case Predefined::Paste: edit(WEBKIT_EDITING_COMMAND_PASTE); break;
    case Predefined::SelectAll: edit(WEBKIT_EDITING_COMMAND_SELECT_ALL); break;
    case Predefined::Minimize: if (window_) gtk_window_iconify(window_); break;
    case Predefined::Maximize:
      if (window_) {
        if (gtk_window_is_maximized(window_)) gtk_window_unmaximize(window_);
        else gtk_window_maximize(window_);
      }
      break;
  }
}

gboolean App::on_configure(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<App*>(self)->remember_geometry();
  return FALSE;
}

gboolean App::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* app = static_cast<App*>(self);
  app->save_window_state();
  if (app->page_saved_for_close_) return FALSE;
  // Closing the window ends the application: the page writes its last change first, then the
  // close goes ahead.
  app->save_page_then([app] {
    app->page_saved_for_close_ = true;
    if (app->window_ != nullptr) gtk_window_close(app->window_);
  });
  return TRUE;
}

void App::remember_geometry() {
  if (window_ == nullptr || !gtk_widget_get_realized(GTK_WIDGET(window_))) return;
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  const GdkWindowState state = gdk_window_get_state(gdk);
  geometry_.maximized = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  geometry_.fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  gtk_window_get_position(window_, &geometry_.x, &geometry_.y);
  if (!geometry_.maximized && !geometry_.fullscreen) {
    gtk_window_get_size(window_, &geometry_.width, &geometry_.height);
    geometry_.prev_x = geometry_.x;
    geometry_.prev_y = geometry_.y;
  }
}

void App::save_window_state() {
  if (window_state_file_.empty() || window_ == nullptr) return;
  remember_geometry();
  geometry_.visible = gtk_widget_get_visible(GTK_WIDGET(window_));
  geometry_.decorated = gtk_window_get_decorated(window_);
  // A failed write keeps the previous file; the geometry is not worth an error at quit.
  (void)save_window_state_file(data_folder() + "/" + window_state_file_, context_.window.label, geometry_);
}

void App::apply_window_state() {
  if (window_state_file_.empty()) return;
  const auto stored = load_window_state(data_folder() + "/" + window_state_file_, context_.window.label);
  if (!stored) return;
  geometry_ = *stored;
  gtk_window_set_default_size(window_, std::max(stored->width, context_.window.min_width),
                              std::max(stored->height, context_.window.min_height));
  // A position on a monitor that is gone would put the window out of reach.
  GdkDisplay* display = gdk_display_get_default();
  for (int i = 0; display && i < gdk_display_get_n_monitors(display); ++i) {
    GdkRectangle area;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
    if (stored->prev_x >= area.x && stored->prev_x < area.x + area.width && stored->prev_y >= area.y &&
        stored->prev_y < area.y + area.height) {
      gtk_window_move(window_, stored->prev_x, stored->prev_y);
      break;
    }
  }
  gtk_window_set_decorated(window_, stored->decorated);
  if (stored->maximized) gtk_window_maximize(window_);
  if (stored->fullscreen) gtk_window_fullscreen(window_);
  // A window hidden at quit comes back shown: a hidden window with no way to reach it
  // would look like a failed start.
}

}  // namespace brevlin::shell
