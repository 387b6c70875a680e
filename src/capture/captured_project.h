#pragma once
// The project a companion's time entry goes to. Connection threads, own connection.
#include <optional>
#include <string>

#include "store/db.h"

namespace brevlin::capture {

// The first project (archived ones too) whose `name` equals `name` ignoring ASCII case.
std::optional<std::string> find_project_by_name(Db& db, const std::string& name);

// A new client "Captured" and a new project of that name (rate 0) under it; returns the
// project's id. A failed client insert is ignored (the project still names its id).
Result<std::string> create_captured_project(Db& db, const std::string& name);

}  // namespace brevlin::capture
