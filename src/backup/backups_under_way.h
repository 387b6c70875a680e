#pragma once
// The backups this process is writing right now, by backups folder. A backup is written under
// a temporary name and renamed when whole, so until then no listing shows it; the recency
// rule asks here as well, and an unforced run beside one under way (a save during the
// start-up backup) skips instead of copying the whole database a second time. Any thread.
#include <string>

namespace brevlin::backup {

class BackupUnderWay {
 public:
  // Counts a backup into `folder` as under way until this is destroyed.
  explicit BackupUnderWay(std::string folder);
  ~BackupUnderWay();
  BackupUnderWay(const BackupUnderWay&) = delete;
  BackupUnderWay& operator=(const BackupUnderWay&) = delete;

  static bool any_in(const std::string& folder);

 private:
  std::string folder_;
};

}  // namespace brevlin::backup
