#include "shell/background_threads.h"

#include "capture/capture_server.h"
#include "capture/timeline_sampler.h"
#include "platform/frontmost_x11.h"

namespace brevlin::shell {

void launch_capture_server(const std::string& db_path, int port) {
  capture::spawn_capture_listener(db_path, static_cast<std::uint16_t>(port));
}

void launch_timeline_sampler(const std::string& db_path) {
  capture::spawn_timeline_sampler(db_path, platform::make_x11_frontmost_reader());
}

// The one-off start-up backup thread (wait 4 s, back up, mirror) starts here once backups
// are part of the build.
void launch_startup_backup(DbPath&) {}

}  // namespace brevlin::shell
