#pragma once
#include <string>

namespace brevlin::shell {

// Replaces the process with a fresh start of `executable` (the path resolved at start-up,
// so a just-installed update is what runs). Descriptors other than the standard three are
// closed on exec, so the new process can bind the capture port and own the application's
// bus name again. Returns only on failure, with the exit status to end with.
int relaunch(const std::string& executable);

}  // namespace brevlin::shell
