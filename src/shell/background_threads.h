#pragma once
// The program's background threads as the setup step starts them: each receives a copy of
// the database path (the start-up backup locks brevlin::DbPath itself) and is detached.
#include <string>

#include "shell/dispatch/db_path.h"

namespace brevlin::shell {

void launch_capture_server(const std::string& db_path, int port);
void launch_timeline_sampler(const std::string& db_path);
void launch_startup_backup(DbPath& db_path);

}  // namespace brevlin::shell
