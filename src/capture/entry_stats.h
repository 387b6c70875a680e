#pragma once
// Figures of the /status reply over the stored time entries.
#include <cstddef>
#include <vector>

#include "store/json.h"

namespace brevlin::capture {

// Entries whose `invoicedId` is absent or null and whose `billable` is absent, not a boolean,
// or true. A value that is no object counts.
std::size_t count_unbilled_entries(const std::vector<Json>& entries);

// The sum of (endedAt - startedAt) / 3,600,000 over the entries; a time that is absent, not
// an integer or outside the signed 64-bit range counts as 0.
double sum_entry_hours(const std::vector<Json>& entries);

}  // namespace brevlin::capture
