#include "shell/context_thread.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/os_error.h"

namespace brevlin::shell {
namespace {

struct ContextJob {
  AssetRecord record;
  const ContextBuilder& build;
  std::optional<AppContext> context;
};

void* run_job(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  pthread_setname_np(pthread_self(), "app-context");
  try {
    job->context.emplace(job->build(std::move(job->record)));
  } catch (...) {
    // The joiner finds no context and ends the process.
  }
  return nullptr;
}

}  // namespace

AppContext build_context_on_own_thread(AssetRecord record, const ContextBuilder& build) {
  ContextJob job{std::move(record), build, std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackBytes);
  pthread_t thread;
  const int created = pthread_create(&thread, &attr, run_job, &job);
  pthread_attr_destroy(&attr);
  if (created != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", platform::os_error(created).c_str());
    std::exit(101);
  }
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::fprintf(stderr, "the generated application context panicked during creation\n");
    std::exit(101);
  }
  return std::move(*job.context);
}

}  // namespace brevlin::shell
