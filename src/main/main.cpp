// The program's entry: registers the managed states and the shell's facilities, builds the
// generated context on a thread of its own and hands the main thread to the event loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "shell/dispatch/dispatch.h"
#include "shell/app.h"
#include "shell/context_thread.h"
#include "shell/relaunch.h"
#include "shell/setup_app.h"
#include "shell/updater/updater.h"
#include "platform/allocator.h"
#include "platform/signals.h"
#include "platform/web_painting.h"
#include "store/home.h"

int main(int argc, char** argv) {
  brevlin::platform::ignore_file_size_signal();
  brevlin::platform::keep_freed_memory_for_reuse();
  brevlin::platform::paint_on_cpu_without_gpu("/dev/dri");
  // WebKitWebDriver starts the browser it drives with this flag; nothing else is an option.
  brevlin::shell::ShellOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
  }
  const std::string executable = brevlin::shell::running_executable_path();

  brevlin::shell::ShellBuilder builder;
  const std::string db_path = brevlin::database_path();
  builder.manage(std::make_unique<brevlin::DbPath>(db_path));
  builder.manage(std::make_unique<brevlin::TrayState>());
  builder.add_updater();
  builder.add_process();
  builder.add_window_state(".window-state.json");
  builder.invoke_handler(brevlin::command_table());
  builder.setup(brevlin::shell::setup_app);

  brevlin::shell::AppContext context =
      brevlin::shell::build_context_on_own_thread(brevlin::shell::embedded_asset_record());

  auto app = builder.build(std::move(context), options);
  if (!app) {
    std::fprintf(stderr, "error while running brevlin: %s\n", app.error().c_str());
    return 101;
  }
  const int status = (*app)->run();
  if ((*app)->work_abandoned()) {
    // Threads still at work (a stalled copy) would keep the App's destruction waiting: end
    // here. What they committed is in the database.
    const int code = (*app)->relaunch_requested() ? brevlin::shell::relaunch(executable) : status;
    std::fflush(nullptr);
    std::_Exit(code);
  }
  if ((*app)->relaunch_requested()) {
    app->reset();
    return brevlin::shell::relaunch(executable);
  }
  return status;
}
