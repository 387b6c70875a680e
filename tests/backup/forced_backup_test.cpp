#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "backup/forced_backup.h"

namespace brevlin {
namespace {

// "Back up now" pressed while its backup runs: the second press joins the first run and gets
// its outcome; its own backup never runs. Once the run has ended, the next press runs anew.
TEST(ForcedBackup, APressWhileABackupRunsGetsThatBackupsOutcome) {
  std::promise<void> joined;
  backup::SingleFlight flights([&] { joined.set_value(); });
  std::promise<void> started;
  std::atomic<int> runs{0};
  auto gate = joined.get_future().share();
  auto first = std::async(std::launch::async, [&] {
    return flights.run([&]() -> Result<std::string> {
      ++runs;
      started.set_value();
      gate.wait();  // until the second press has joined (or, without joining, has run itself)
      return std::string("brevlin-backup-1.db");
    });
  });
  started.get_future().wait();
  const auto second = flights.run([&]() -> Result<std::string> {
    ++runs;
    joined.set_value();
    return std::string("brevlin-backup-2.db");
  });
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(*second, "brevlin-backup-1.db");
  EXPECT_EQ(*first.get(), "brevlin-backup-1.db");
  EXPECT_EQ(runs, 1);
  const auto third = flights.run([]() -> Result<std::string> { return fail("No space left on device (os error 28)"); });
  ASSERT_FALSE(third.ok());
  EXPECT_EQ(third.error(), "No space left on device (os error 28)");
}

TEST(ForcedBackup, AJoinedPressGivesUpWhenStopped) {
  std::promise<void> release;
  auto gate = release.get_future().share();
  std::promise<void> started;
  backup::SingleFlight flights;
  auto first = std::async(std::launch::async, [&] {
    return flights.run([&]() -> Result<std::string> {
      started.set_value();
      gate.wait();
      return std::string("brevlin-backup-1.db");
    });
  });
  started.get_future().wait();
  std::stop_source stop;
  stop.request_stop();
  const auto joined = flights.run([]() -> Result<std::string> { return std::string("not run"); }, stop.get_token());
  ASSERT_FALSE(joined.ok());
  EXPECT_EQ(joined.error(), "stopped");
  release.set_value();
  EXPECT_EQ(*first.get(), "brevlin-backup-1.db");
}

}  // namespace
}  // namespace brevlin
