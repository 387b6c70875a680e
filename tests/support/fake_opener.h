#pragma once
// An opener that records what it was asked to open and fails with `error` when it is set.
#include <string>
#include <vector>

#include "platform/opener.h"

namespace brevlin::testing {

class FakeOpener final : public platform::Opener {
 public:
  Status open(const std::string& target) override {
    targets.push_back(target);
    if (error.empty()) return {};
    return fail(error);
  }
  std::vector<std::string> targets;
  std::string error;
};

}  // namespace brevlin::testing
