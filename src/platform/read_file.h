#pragma once
// Reading a whole file through a descriptor that is close-on-exec, so that a child started
// meanwhile on another thread (the opener's) never inherits it; an fstream's descriptor is
// not, and some of these files hold passwords.
#include <optional>
#include <string>

namespace brevlin::platform {

// Any thread. The bytes of the regular file `path`; nothing when it is missing, is not a
// regular file or cannot be read.
std::optional<std::string> read_file(const std::string& path);

}  // namespace brevlin::platform
