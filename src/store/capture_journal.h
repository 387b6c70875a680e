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

  // Inside the capture server's write transaction, before it commits: a save_db that starts
  // after the commit then always sees the key.
  void note_inserted(const std::string& collection, const std::string& id);
  std::set<Key> snapshot() const;
  // A row that load_db has handed to the UI, or that a committed save_db carried, belongs to
  // the UI's data set from then on: a later save without it is a deletion. Only rows the UI
  // has actually received are forgotten, so an insert racing a load is never lost.
  void forget(const Key& key);

 private:
  mutable std::mutex mutex_;
  std::set<Key> keys_;  // guarded by mutex_
};

}  // namespace brevlin
