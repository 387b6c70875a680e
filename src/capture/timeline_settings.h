#pragma once
// The two timeline options the sampler reads from the UI's settings row each cycle.
#include <cstdint>

#include "store/db.h"

namespace brevlin::capture {

inline constexpr std::int64_t kDefaultTimelinePauseSec = 15;

struct TimelineSettings {
  bool enabled = false;                               // `timelineEnabled` is the boolean true
  std::int64_t pause_sec = kDefaultTimelinePauseSec;  // `timelineIntervalSec`, 5..300
};

// A missing row, a failed query or a text that is not a JSON object reads as no keys. An
// interval that is not an integer (30.5, "30", 3e1) gives 15 seconds before the clamp.
TimelineSettings read_timeline_settings(Db& db);

}  // namespace brevlin::capture
