#pragma once
// One environment variable as it was when this was made, put back (or unset again) when it
// goes, so that a test may set or unset it meanwhile.
#include <optional>
#include <string>

namespace brevlin::testing {

class SavedEnv {
 public:
  explicit SavedEnv(std::string name);
  ~SavedEnv();
  SavedEnv(const SavedEnv&) = delete;
  SavedEnv& operator=(const SavedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> value_;
};

}  // namespace brevlin::testing
