#include "store/capture_journal.h"

namespace brevlin {

CaptureJournal& CaptureJournal::instance() {
  static CaptureJournal journal;
  return journal;
}

void CaptureJournal::note_inserted(const std::string& collection, const std::string& id) {
  std::lock_guard lock(mutex_);
  // An id used again (after a restore took the older row away) is a new row the UI lacks.
  rows_.insert_or_assign(Key{collection, id}, std::nullopt);
}

CaptureJournal::Rows CaptureJournal::snapshot() const {
  std::lock_guard lock(mutex_);
  return rows_;
}

std::uint64_t CaptureJournal::hand_out(const std::vector<Key>& keys) {
  std::lock_guard lock(mutex_);
  const std::uint64_t generation = ++last_generation_;
  for (const auto& key : keys) {
    const auto row = rows_.find(key);
    if (row != rows_.end() && !row->second) row->second = generation;
  }
  return generation;
}

void CaptureJournal::forget(const Key& key) {
  std::lock_guard lock(mutex_);
  rows_.erase(key);
}

void CaptureJournal::forget_deleted(const Key& key, std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  const auto row = rows_.find(key);
  if (row != rows_.end() && row->second == generation) rows_.erase(row);
}

bool CaptureJournal::deletable(const Rows& rows, const Key& key, std::optional<std::uint64_t> adopted) {
  const auto row = rows.find(key);
  if (row == rows.end()) return true;
  return adopted && row->second && *row->second <= *adopted;
}

}  // namespace brevlin
