#pragma once
// The program's background threads as the setup step starts them: each receives a copy of
// the database path (the start-up backup locks brevlin::DbPath itself).
#include <string>

#include "shell/dispatch/db_path.h"

namespace brevlin::shell {

void launch_capture_server(const std::string& db_path, int port);
void launch_timeline_sampler(const std::string& db_path);
// The one-off start-up backup (wait 4 s, back up, mirror, diagnostic line). `db_path` must
// outlive stop_backup_threads().
void launch_startup_backup(DbPath& db_path);

// Main thread, when the event loop has ended: stops the start-up backup and the object-store
// uploader (a running transfer is abandoned) and joins them, so no thread using SQLite,
// libcurl or OpenSSL is left when the program ends. Idempotent.
void stop_backup_threads();

}  // namespace brevlin::shell
