// The program's entry: registers the managed states and the shell's facilities, builds the
// generated context on a thread of its own and hands the main thread to the event loop.
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "main/app/relaunch.h"
#include "main/dispatch.h"
#include "platform/os_error.h"
#include "shell/app.h"
#include "shell/setup_app.h"
#include "shell/updater/updater.h"
#include "store/home.h"

namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

struct ContextJob {
  brevlin::shell::AssetRecord record;
  std::optional<brevlin::shell::AppContext> context;
};

void* build_context(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  pthread_setname_np(pthread_self(), "app-context");
  try {
    job->context.emplace(brevlin::shell::build_app_context(std::move(job->record)));
  } catch (...) {
    // The joiner sees no context and reports it.
  }
  return nullptr;
}

// The generated context, built on a thread with an 8 MiB stack; ends the process when the
// thread cannot start or delivers nothing.
brevlin::shell::AppContext context_on_own_thread() {
  ContextJob job{brevlin::shell::embedded_asset_record(), std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackBytes);
  pthread_t thread;
  const int created = pthread_create(&thread, &attr, build_context, &job);
  pthread_attr_destroy(&attr);
  if (created != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", brevlin::platform::os_error(created).c_str());
    std::exit(101);
  }
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::fprintf(stderr, "the generated application context panicked during creation\n");
    std::exit(101);
  }
  return std::move(*job.context);
}

}  // namespace

int main(int argc, char** argv) {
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

  brevlin::shell::AppContext context = context_on_own_thread();

  auto app = builder.build(std::move(context), options);
  if (!app) {
    std::fprintf(stderr, "error while running brevlin: %s\n", app.error().c_str());
    return 101;
  }
  const int status = (*app)->run();
  if ((*app)->relaunch_requested()) {
    app->reset();
    return brevlin::app::relaunch(executable);
  }
  return status;
}
