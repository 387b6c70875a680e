#include "platform/os_error.h"

#include <string.h>

namespace brevlin::platform {

std::string os_error(int code) {
  char buffer[256];
  const char* message = strerror_r(code, buffer, sizeof buffer);  // GNU form: may return a static text
  return std::string(message) + " (os error " + std::to_string(code) + ")";
}

}  // namespace brevlin::platform
