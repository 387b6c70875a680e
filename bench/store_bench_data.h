#pragma once
// A large, deterministic data set shaped like a busy user's: the text the UI would send.
#include <string>

namespace brevlin::bench {

// Keys in the UI's insertion order (not sorted), as JSON.stringify writes them.
std::string make_dataset_text();

// The same data set with the note of one entry changed.
std::string with_one_entry_changed(const std::string& dataset_text);

}  // namespace brevlin::bench
