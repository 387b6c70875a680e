#pragma once
#include <string_view>

#include "base/result.h"

namespace brevlin::platform {

// Any thread. Writes every byte to `fd`, repeating partial writes and retrying writes the
// system interrupted; the error is the system's "<message> (os error <code>)".
Status write_all(int fd, std::string_view bytes);

}  // namespace brevlin::platform
