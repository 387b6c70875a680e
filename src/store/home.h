#pragma once
// Where brevlin's files live. HOME is read at each call: it is the only environment
// variable the program reads, and a missing or non-UTF-8 value stands for ".".
#include <string>

namespace brevlin {

std::string home_dir();
// "{HOME}/Documents/brevlin", verbatim (a trailing slash in HOME gives a double slash).
std::string brevlin_dir();
// "{HOME}/Documents/brevlin/timesheet.db".
std::string database_path();
// "{HOME}/Documents/brevlin/.secrets.json".
std::string secrets_path();

bool is_valid_utf8(const std::string& text);

// The folder holding the database file: "." when the path names none or its text is not
// valid UTF-8. Backups and the restore note live there.
std::string database_folder(const std::string& db_path);

}  // namespace brevlin
