#pragma once
// The running application: the GTK application, window "main" with its web view, the
// managed states, the shell's facilities (updater, process, window state) and what the
// setup step installs (menu bar, tray, shortcut). Main thread only unless a method says
// otherwise.
#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/dispatch/command.h"
#include "shell/dispatch/command_workers.h"
#include "shell/dispatch/database_thread.h"
#include "shell/dispatch/dispatch.h"
#include "shell/app_context.h"
#include "shell/app_events.h"
#include "shell/background_threads.h"
#include "shell/bridge_router.h"
#include "shell/download_destinations.h"
#include "shell/global_shortcut.h"
#include "shell/menu_bar.h"
#include "shell/page_save.h"
#include "shell/tray.h"
#include "shell/updater/updater.h"
#include "shell/web_view.h"
#include "shell/window_state.h"

namespace brevlin::shell {

// How long quitting waits, after the event loop has ended, for work in progress: the page's
// last save and the backups and copies under way.
inline constexpr std::chrono::seconds kQuitWait{5};

class App;
using SetupHook = std::function<Status(App&)>;

struct ShellOptions {
  bool automation = false;  // started by WebKitWebDriver: allow it to drive the view
  // Command calls travel over the page channel (see page_channel.h) when its module can be
  // set up; off, or when it cannot, over the invoke path.
  bool page_channel = true;
};

// Collects the registrations of start-up, in its order, and builds the App from them.
class ShellBuilder {
 public:
  void manage(std::unique_ptr<DbPath> state) { db_path_ = std::move(state); }
  void manage(std::unique_ptr<TrayState> state) { tray_ = std::move(state); }
  void add_updater() { updater_ = true; }
  void add_process() { process_ = true; }
  // Remembers size, position, maximized, visible, decorations and full screen in `file_name`
  // inside the application's data folder.
  void add_window_state(std::string file_name) { window_state_file_ = std::move(file_name); }
  void invoke_handler(const CommandTable& table) { table_ = &table; }
  void setup(SetupHook hook) { setup_ = std::move(hook); }

  // Fails when no command handler was installed.
  Result<std::unique_ptr<App>> build(AppContext context, ShellOptions options);

 private:
  friend class App;
  std::unique_ptr<DbPath> db_path_;
  std::unique_ptr<TrayState> tray_;
  bool updater_ = false;
  bool process_ = false;
  std::string window_state_file_;
  const CommandTable* table_ = nullptr;
  SetupHook setup_;
};

class App final : public AppHandle, public ShellFacilities {
 public:
  App(ShellBuilder&& builder, AppContext context, ShellOptions options);
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Runs the event loop until the application quits; returns the exit status.
  int run();
  // After run(): true when the page asked for a relaunch.
  bool relaunch_requested() const { return relaunch_; }
  // After run(): true when work in progress had not ended within kQuitWait; the program
  // must then end with std::_Exit, without destroying the App (which would wait for it).
  bool work_abandoned() const { return work_abandoned_; }

  // The managed states; a missing one is a fatal program error.
  DbPath& db_path();
  TrayState& tray_state();

  const AppContext& context() const { return context_; }
  CommandContext& command_context() { return commands_; }
  GtkWindow* main_window() const { return window_; }
  WebViewHost* web_view() const { return view_.get(); }
  const MenuActions& menu_actions() const { return menu_actions_; }

  // Used by the setup step.
  void set_menu_bar(GtkWidget* bar);
  GtkAccelGroup* accel_group() const { return accel_; }
  void set_tray(std::unique_ptr<Tray> tray);
  Tray* tray() const { return tray_.get(); }
  void set_shortcut(std::unique_ptr<GlobalShortcut> shortcut) { shortcut_ = std::move(shortcut); }
  // The tray icon written to disk for the indicator.
  Result<std::string> tray_icon_file() const;
  // The capture server, the timeline sampler and the threads that come after them; stopped
  // and joined when the application is destroyed.
  BackgroundThreads& background_threads() { return background_; }

  // AppHandle
  void emit(std::string_view event, const Json& payload) override;
  void show_main_window() override;

  // ShellFacilities
  void check_update(std::function<void(Result<Json>)> done) override;
  void download_and_install(const std::string& version, std::function<void(Result<Json>)> done) override;
  void relaunch() override;
  void exit(int code) override;

  // Every way of quitting (the menu, Ctrl+Q, the tray, a signal from the session, the page's
  // exit and relaunch) comes here: the window state is saved, the page is asked to write its
  // last change (kPageSaveBound at most), then the event loop ends. Another quit while the page
  // saves changes nothing.
  void quit();
  void run_predefined(Predefined item);

  // Builds the window, web view and runs the setup hook; public for in-process tests that
  // drive the shell without g_application_run. Fails with the setup hook's error.
  Status create_main_window();

 private:
  static void on_activate(GtkApplication* application, gpointer self);
  static gboolean on_configure(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer self);
  void remember_geometry();
  void save_window_state();
  void apply_window_state();
  // Runs `then` once the page has saved (see PageSaveRequest), at once when there is no page.
  // Requests made while one is under way wait for the same save.
  void save_page_then(std::function<void()> then);
  // The window follows the page's title; an empty title keeps the configured one.
  void follow_page_title();

  std::unique_ptr<DbPath> db_path_state_;
  std::unique_ptr<TrayState> tray_state_;
  bool process_facility_;
  std::string window_state_file_;
  const CommandTable* table_;
  SetupHook setup_;
  AppContext context_;
  ShellOptions options_;

  std::unique_ptr<platform::Opener> opener_;
  std::unique_ptr<platform::FrontmostReader> frontmost_;
  CommandContext commands_;
  // Bodies of commands that reply from a worker thread; joined before the loop's end is left.
  std::unique_ptr<CommandWorkers> workers_;
  // Bodies of the database commands, in the page's order; what is queued at the loop's end
  // still runs (the page's last save among it) before the thread is joined.
  std::unique_ptr<DatabaseThread> database_;
  std::shared_ptr<Updater> updater_;
  std::string bridge_key_;
  std::unique_ptr<BridgeRouter> router_;
  MenuActions menu_actions_;

  GtkApplication* application_ = nullptr;
  GtkWindow* window_ = nullptr;
  GtkAccelGroup* accel_ = nullptr;
  GtkWidget* layout_ = nullptr;
  std::unique_ptr<WebViewHost> view_;
  std::unique_ptr<DownloadDestinations> downloads_;  // the page's downloads; gone before view_
  std::unique_ptr<Tray> tray_;
  std::unique_ptr<GlobalShortcut> shortcut_;
  WindowGeometry geometry_;  // the window as last seen unmaximized, for the state file
  int exit_code_ = 0;
  bool relaunch_ = false;
  bool work_abandoned_ = false;
  bool quitting_ = false;
  bool page_saved_for_close_ = false;  // the window's close may go ahead
  std::unique_ptr<PageSaveRequest> page_save_;
  std::vector<std::function<void()>> after_page_save_;
  BackgroundThreads background_;
};

}  // namespace brevlin::shell
