#pragma once
// The note a restore leaves beside the database for the UI to log once.
#include <optional>
#include <string>

namespace brevlin {

// "<folder of db_path>/.restore-pending" ("." when the path names no folder or the folder is
// not valid UTF-8).
std::string restore_note_path(const std::string& db_path);

// Reads the note as UTF-8 and deletes it, returning its text trimmed of Unicode white space,
// or nothing when that leaves nothing. A note that cannot be read (missing, a folder, not
// UTF-8) gives nothing and is left in place. Caller holds the lock of DbPath.
std::optional<std::string> take_restore_note(const std::string& db_path);

// Trims Unicode white space (the White_Space property) from both ends of UTF-8 text.
std::string trim_unicode_space(const std::string& text);

}  // namespace brevlin
