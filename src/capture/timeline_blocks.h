#pragma once
// The sampler's statements on `timeline` rows (collection "timeline", seq 9999). Only the
// sampler thread writes these rows; save_db leaves them alone.
#include <cstdint>
#include <optional>
#include <string>

#include "store/db.h"

namespace brevlin::capture {

inline constexpr std::int64_t kTimelineKeepMs = 2'592'000'000;  // 30 days

// A new block {app, endedAt = startedAt = now, id "tl<now>_<now mod 100000>", title}; its id
// when the row was stored, nothing when the insert failed or the id was already taken.
std::optional<std::string> insert_timeline_block(Db& db, const std::string& app, const std::string& title,
                                                 std::int64_t now_ms);

// Sets the block's `endedAt`; a block that no longer exists changes nothing.
void extend_timeline_block(Db& db, const std::string& id, std::int64_t now_ms);

// Deletes the blocks whose `startedAt` is more than 30 days before now.
void prune_timeline_blocks(Db& db, std::int64_t now_ms);

}  // namespace brevlin::capture
