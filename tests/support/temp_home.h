#pragma once
// A temporary HOME for one test: created empty, set as $HOME, removed afterwards.
#include <filesystem>
#include <string>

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
  std::filesystem::path path_;
  std::string old_home_;
  bool had_home_ = false;
};

}  // namespace brevlin::testing
