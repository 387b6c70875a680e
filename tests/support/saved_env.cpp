#include "support/saved_env.h"

#include <cstdlib>
#include <utility>

namespace brevlin::testing {

SavedEnv::SavedEnv(std::string name) : name_(std::move(name)) {
  if (const char* value = std::getenv(name_.c_str())) value_ = value;
}

SavedEnv::~SavedEnv() {
  if (value_) ::setenv(name_.c_str(), value_->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

}  // namespace brevlin::testing
