#pragma once
// A temporary HOME for one test: created empty, set as $HOME, removed afterwards.
#include <filesystem>
#include <string>

#include "support/saved_env.h"

namespace brevlin::testing {

class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path brevlin_dir() const { return path_ / "Documents" / "brevlin"; }
  std::string db_path() const { return (brevlin_dir() / "timesheet.db").string(); }

 private:
  SavedEnv home_{"HOME"};
  std::filesystem::path path_;
};

}  // namespace brevlin::testing
