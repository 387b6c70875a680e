#include "capture/entry_stats.h"

#include <gtest/gtest.h>

#include <vector>

namespace brevlin::capture {
namespace {

TEST(EntryStats, CountsUnbilledEntries) {
  struct Case {
    const char* entry;
    bool unbilled;
  };
  const std::vector<Case> cases = {
      {R"({})", true},
      {R"({"invoicedId":null,"billable":true})", true},
      {R"({"billable":"yes"})", true},
      {R"({"billable":0})", true},
      {R"({"billable":false})", false},
      {R"({"invoicedId":""})", false},
      {R"({"invoicedId":"inv1"})", false},
      {R"([1,2])", true},
      {R"("text")", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(count_unbilled_entries({Json::parse(c.entry)}), c.unbilled ? 1u : 0u) << c.entry;
  }
  EXPECT_EQ(count_unbilled_entries({}), 0u);
}

TEST(EntryStats, SumsWholeMillisecondTimes) {
  struct Case {
    const char* entry;
    double hours;
  };
  const std::vector<Case> cases = {
      {R"({"startedAt":0,"endedAt":5400000})", 1.5},
      {R"({"startedAt":3600000,"endedAt":0})", -1.0},
      {R"({"startedAt":0.5,"endedAt":3600000})", 1.0},
      {R"({"startedAt":1800000,"endedAt":3600000.5})", -0.5},
      {R"({"startedAt":"0","endedAt":7200000})", 2.0},
      {R"({"endedAt":3600000})", 1.0},
      {R"({"startedAt":-3600000,"endedAt":0})", 1.0},
      {R"({"startedAt":0,"endedAt":9223372036854775808})", 0.0},
      {R"({"startedAt":-9223372036854775808,"endedAt":0})", 9223372036854775808.0 / 3600000.0},  // no overflow
      {R"([])", 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(sum_entry_hours({Json::parse(c.entry)}), c.hours) << c.entry;
  EXPECT_DOUBLE_EQ(sum_entry_hours({Json::parse(cases[0].entry), Json::parse(cases[1].entry)}), 0.5);
}

}  // namespace
}  // namespace brevlin::capture
