#pragma once
// Rows that the capture server inserted into `entries`, `clients` and `projects` that the UI
// is not yet known to hold. save_db keeps those its data set lacks instead of deleting them
// with the rest of the collection, until the UI has taken a load reply that held them.
// Process-wide; any thread.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brevlin {

// The top-level member of a load reply (load_db's, load_timeline's) that holds the generation
// under which it handed journaled rows to the UI, present only when it holds any; and of the
// data a save_db carries, the generation of the last such reply the UI took.
inline constexpr const char* kLoadGenerationMember = "loadGeneration";

class CaptureJournal {
 public:
  using Key = std::pair<std::string, std::string>;  // (collection, id)
  // Each journaled row with the generation of the first load reply that handed it to the UI,
  // none while no reply has.
  using Rows = std::map<Key, std::optional<std::uint64_t>>;

  static CaptureJournal& instance();

  // Inside the capture server's write transaction, before it commits: a save_db that starts
  // after the commit then always sees the key. The row counts as never handed out.
  void note_inserted(const std::string& collection, const std::string& id);
  Rows snapshot() const;
  // A load reply holding `keys` is about to go to the UI: returns that reply's generation, one
  // above every generation handed out before, and records it for the keys that no earlier
  // reply held. Loads call it under the lock of DbPath, so generations follow the order in
  // which the replies were read. A reply is not yet known to reach the UI, so nothing is
  // forgotten here.
  std::uint64_t hand_out(const std::vector<Key>& keys);
  // The UI holds the row (a committed save_db carried it) or has deleted it (a save_db that
  // lacked it removed it): from then on a save without it is a deletion.
  void forget(const Key& key);
  // The same for a row a save deleted, while the journal still holds it as handed out at
  // `generation`: a row the capture server inserted under the freed id meanwhile stays.
  void forget_deleted(const Key& key, std::uint64_t generation);

  // Whether a save that lacks a row of `rows` deletes it: only when the save names the
  // generation of the last reply the UI took (`adopted`) and a reply at or before it held the
  // row. Every reply read after the row's first hand-out holds it while it is journaled, so
  // the UI then has it, or has deleted it since.
  static bool deletable(const Rows& rows, const Key& key, std::optional<std::uint64_t> adopted);

 private:
  mutable std::mutex mutex_;
  Rows rows_;                          // guarded by mutex_
  std::uint64_t last_generation_ = 0;  // guarded by mutex_
};

}  // namespace brevlin
