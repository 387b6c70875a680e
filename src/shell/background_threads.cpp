#include "shell/background_threads.h"

#include <thread>

#include "backup/startup_backup.h"
#include "backup/upload_queue.h"
#include "capture/capture_server.h"
#include "capture/timeline_sampler.h"
#include "platform/frontmost_x11.h"

namespace brevlin::shell {
namespace {

std::jthread& startup_backup_thread() {
  static std::jthread thread;
  return thread;
}

}  // namespace

void launch_capture_server(const std::string& db_path, int port) {
  capture::spawn_capture_listener(db_path, static_cast<std::uint16_t>(port));
}

void launch_timeline_sampler(const std::string& db_path) {
  capture::spawn_timeline_sampler(db_path, platform::make_x11_frontmost_reader());
}

void launch_startup_backup(DbPath& db_path) {
  // Assigning over a previous thread (a second window in one process) stops and joins it.
  startup_backup_thread() = std::jthread([&db_path](std::stop_token stop) { backup::run_startup_diagnostic(db_path, stop); });
}

void stop_backup_threads() {
  std::jthread& thread = startup_backup_thread();
  if (thread.joinable()) {
    thread.request_stop();
    thread.join();
  }
  backup::default_upload_queue().stop_and_join();
}

}  // namespace brevlin::shell
