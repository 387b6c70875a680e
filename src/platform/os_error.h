#pragma once
#include <string>

namespace brevlin::platform {

// The operating system's text for an errno value: "<message> (os error <code>)".
std::string os_error(int code);

}  // namespace brevlin::platform
