#pragma once
// Opens a file, folder or address with the desktop's default handler.
#include <memory>
#include <string>

#include "base/result.h"

namespace brevlin::platform {

class Opener {
 public:
  virtual ~Opener() = default;
  // Any thread (commands on workers open what they wrote). Starts the handler and returns
  // without waiting for it; fails only when it cannot start, with the system's
  // "<message> (os error <code>)".
  virtual Status open(const std::string& target) = 0;
};

// xdg-open, started without a shell (the target is one argument, never parsed) and with no
// descriptor above standard error, its child reaped in the background so no zombie is left.
std::unique_ptr<Opener> make_xdg_opener();

}  // namespace brevlin::platform
