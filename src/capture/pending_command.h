#pragma once
// The pending-command file "{HOME}/Documents/brevlin/.cli-pending": the companion's start or
// stop request, waiting for the UI's next poll. Any connection thread; no lock (each write
// and each take is a single rename, so a reader never sees half a file).
#include <optional>
#include <string>

#include "store/json.h"
#include "base/result.h"

namespace brevlin::capture {

std::string pending_command_path();

// Replaces the file with the command's compact sorted JSON text. The folder is not created.
Status write_pending_command(const Json& command);

// The file's text when it can be read as UTF-8; the file stays.
std::optional<std::string> read_pending_command();

// Takes the file: its UTF-8 text, and the file is gone. A file that is not UTF-8 is put back
// (unless a newer command has arrived meanwhile) and nothing is returned.
std::optional<std::string> take_pending_command();

}  // namespace brevlin::capture
