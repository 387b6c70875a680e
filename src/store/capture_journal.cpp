#include "store/capture_journal.h"

namespace brevlin {

CaptureJournal& CaptureJournal::instance() {
  static CaptureJournal journal;
  return journal;
}

void CaptureJournal::note_inserted(const std::string& collection, const std::string& id) {
  std::lock_guard lock(mutex_);
  keys_.emplace(collection, id);
}

std::set<CaptureJournal::Key> CaptureJournal::snapshot() const {
  std::lock_guard lock(mutex_);
  return keys_;
}

void CaptureJournal::forget(const Key& key) {
  std::lock_guard lock(mutex_);
  keys_.erase(key);
}

}  // namespace brevlin
