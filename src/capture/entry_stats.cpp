#include "capture/entry_stats.h"

#include <cstdint>

namespace brevlin::capture {
namespace {

const Json* member(const Json& value, const char* key) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(key);
  return found == value.end() ? nullptr : &*found;
}

std::int64_t integer_time(const Json& entry, const char* key) {
  const Json* time = member(entry, key);
  if (time == nullptr) return 0;
  // The reader keeps non-negative integers as unsigned; those above INT64_MAX count as 0.
  if (time->is_number_unsigned()) {
    const auto value = time->get<std::uint64_t>();
    return value > static_cast<std::uint64_t>(INT64_MAX) ? 0 : static_cast<std::int64_t>(value);
  }
  return time->is_number_integer() ? time->get<std::int64_t>() : 0;
}

}  // namespace

std::size_t count_unbilled_entries(const std::vector<Json>& entries) {
  std::size_t count = 0;
  for (const Json& entry : entries) {
    const Json* invoiced = member(entry, "invoicedId");
    const Json* billable = member(entry, "billable");
    const bool uninvoiced = invoiced == nullptr || invoiced->is_null();
    const bool billed = billable == nullptr || !billable->is_boolean() || billable->get<bool>();
    if (uninvoiced && billed) ++count;
  }
  return count;
}

double sum_entry_hours(const std::vector<Json>& entries) {
  double hours = 0;
  for (const Json& entry : entries) {
    // Subtracted as doubles: exact for every real time (below 2^53 ms), and two extreme
    // values cannot overflow.
    const double diff =
        static_cast<double>(integer_time(entry, "endedAt")) - static_cast<double>(integer_time(entry, "startedAt"));
    hours += diff / 3600000.0;
  }
  return hours;
}

}  // namespace brevlin::capture
