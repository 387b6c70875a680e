#pragma once
// Rows that the capture server inserted into `entries`, `clients` and `projects` since the
// UI's last load_db. The UI cannot know them yet, so save_db keeps those its data set lacks
// instead of deleting them with the rest of the collection. Process-wide; any thread.
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace brevlin {

class CaptureJournal {
 public:
  using Key = std::pair<std::string, std::string>;  // (collection, id)

  static CaptureJournal& instance();

  // After the capture server's insert has committed.
  void note_inserted(const std::string& collection, const std::string& id);
  // What load_db hands to the UI; from then on the UI's data set is the truth for it.
  void forget_all();
  std::set<Key> snapshot() const;
  // After save_db has committed, a row the UI has now seen in its data set is the UI's.
  void forget(const Key& key);

 private:
  mutable std::mutex mutex_;
  std::set<Key> keys_;  // guarded by mutex_
};

}  // namespace brevlin
