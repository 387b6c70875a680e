#pragma once
// Asks Debian's sqlite3 shell about a file, as a user checking a backup would.
#include <string>

namespace brevlin::testing {

// Output of `sqlite3 -batch FILE SQL` with the trailing line feed removed.
std::string sqlite3_cli(const std::string& file, const std::string& sql);

}  // namespace brevlin::testing
