#include "shell/background_threads.h"

#include "capture/capture_server.h"

namespace brevlin::shell {

void launch_capture_server(const std::string& db_path, int port) {
  capture::spawn_capture_listener(db_path, static_cast<std::uint16_t>(port));
}

// The timeline sampler's thread (spawn_timeline_sampler with the path and the X11
// frontmost-window reader) starts here; until the sampler is part of the build there is
// nothing to start.
void launch_timeline_sampler(const std::string&) {}

// The one-off start-up backup thread (wait 4 s, back up, mirror) starts here once backups
// are part of the build.
void launch_startup_backup(DbPath&) {}

}  // namespace brevlin::shell
