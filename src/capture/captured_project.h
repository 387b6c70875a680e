#pragma once
// The project a companion's time entry goes to. Connection threads, own connection.
#include <optional>
#include <string>

#include "store/db.h"

namespace brevlin::capture {

// The first project (archived ones too) whose `name` equals `name` ignoring ASCII case.
std::optional<std::string> find_project_by_name(Db& db, const std::string& name);

// A new client "Captured" and a new project of that name (rate 0) under it; returns the
// project's id. A failed client insert is ignored (the project still names its id). Inside the
// caller's write transaction, or each row in one of its own.
Result<std::string> create_captured_project(Db& db, const std::string& name);

// The project the companion's entry for `name` goes to: found, or created with its client, in
// one immediate transaction, so concurrent requests for one new name make it once. A client
// stored for a project whose insert failed stays. Returns the project's id, or the error text of
// the transaction or of the project's insert.
Result<std::string> find_or_create_project(Db& db, const std::string& name);

}  // namespace brevlin::capture
