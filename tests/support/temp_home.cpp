#include "support/temp_home.h"

#include <cstdlib>
#include <stdexcept>

namespace brevlin::testing {

TempHome::TempHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "brevlin-home-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  ::setenv("HOME", path_.c_str(), 1);
}

TempHome::~TempHome() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace brevlin::testing
