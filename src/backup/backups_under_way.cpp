#include "backup/backups_under_way.h"

#include <mutex>
#include <set>

namespace brevlin::backup {
namespace {

struct Registry {
  std::mutex mutex;
  std::multiset<std::string> folders;  // guarded by mutex
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

BackupUnderWay::BackupUnderWay(std::string folder) : folder_(std::move(folder)) {
  std::lock_guard lock(registry().mutex);
  registry().folders.insert(folder_);
}

BackupUnderWay::~BackupUnderWay() {
  std::lock_guard lock(registry().mutex);
  auto& folders = registry().folders;
  folders.erase(folders.find(folder_));
}

bool BackupUnderWay::any_in(const std::string& folder) {
  std::lock_guard lock(registry().mutex);
  return registry().folders.count(folder) != 0;
}

}  // namespace brevlin::backup
