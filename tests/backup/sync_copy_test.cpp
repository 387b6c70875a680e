// The sync-folder copy runs on its own queue: a sync folder that stalls holds back no save,
// load or backup list, only the newest copy waits behind the one running, and quitting ends
// within its bound while a copy stalls, with every save committed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "backup/sync_queue.h"
#include "backup_fixture.h"
#include "platform/run_within.h"
#include "shell/dispatch/database_thread.h"
#include "shell/dispatch/dispatch.h"
#include "stall.h"

namespace brevlin {
namespace {

using testing::BackupHome;

// Long enough that only a call that waits for the stalled copy can miss it.
constexpr auto kNoWait = std::chrono::seconds(60);

class SyncCopy : public ::testing::Test {
 protected:
  SyncCopy() : db_path(home.db_path()) {
    context.db_path = &db_path;
    context.uploads = &uploads;
    context.syncs = &syncs;
    home.set_meta({{"syncFolder", sync}});
  }
  ~SyncCopy() override {
    stall.release();
    syncs.stop_and_join();
  }
  InvokeReply call(const std::string& name, Json args = Json::object()) {
    return testing::call_command(context, name, std::move(args));
  }
  static Json clients(const char* name) {
    return {{"data", to_json_text({{"clients", Json::array({{{"id", "c1"}, {"name", name}}})}})}};
  }

  BackupHome home;
  const std::string sync = (home.home.path() / "Cloud").string();
  DbPath db_path;
  testing::Stall stall;
  backup::UploadQueue uploads;
  backup::SyncQueue syncs{stall.hook()};
  CommandContext context;
};

TEST_F(SyncCopy, AStalledSyncFolderHoldsBackNoSaveLoadOrBackupList) {
  auto calls = std::async(std::launch::async, [&] {
    std::vector<InvokeReply> replies;
    replies.push_back(call("save_db", clients("First")));
    replies.push_back(call("load_db"));
    replies.push_back(call("backup_info"));
    replies.push_back(call("save_db", clients("Second")));
    return replies;
  });
  stall.wait_arrived();
  const bool answered = calls.wait_for(kNoWait) == std::future_status::ready;
  stall.release();
  ASSERT_TRUE(answered) << "a call waited for the stalled sync copy";
  for (const auto& reply : calls.get()) EXPECT_TRUE(reply.ok) << reply.value;
  syncs.wait_idle();
  // The copy that waited behind the stalled one holds the last save.
  EXPECT_EQ(home.clients_in(sync + "/brevlin.db"), "Second");
  EXPECT_EQ(home.clients_in(home.db_path()), "Second");
}

TEST_F(SyncCopy, OneCopyRunsAndOnlyTheNewestWaits) {
  ASSERT_TRUE(call("save_db", clients("First")).ok);
  stall.wait_arrived();
  for (const char* name : {"Second", "Third", "Fourth"}) ASSERT_TRUE(call("save_db", clients(name)).ok);
  stall.release();
  syncs.wait_idle();
  EXPECT_EQ(stall.arrived(), 2);
  EXPECT_EQ(home.clients_in(sync + "/brevlin.db"), "Fourth");
}

TEST_F(SyncCopy, AFailedCopyThatNoCallerWaitsForIsReportedOnStandardError) {
  stall.release();
  const std::string file = (home.home.path() / "plain").string();
  std::ofstream(file) << "x";
  home.set_meta({{"syncFolder", file + "/sub"}});
  ::testing::internal::CaptureStderr();
  const auto saved = call("save_db", clients("First"));
  syncs.wait_idle();
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(saved.ok) << saved.value;
  EXPECT_NE(written.find("sync folder copy failed: Not a directory (os error 20)\n"), std::string::npos) << written;
  // backup_now waits for its copy and fails with its text, which then is its caller's only.
  ::testing::internal::CaptureStderr();
  const auto forced = call("backup_now");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(forced.ok);
  EXPECT_EQ(forced.value, Json("Not a directory (os error 20)"));
}

// Quitting ends the database thread (the last save still runs) and lets the copies under way
// land, within a bound: past it the program ends with the copy still stalled.
TEST_F(SyncCopy, QuitEndsWithinItsBoundWhileACopyStalls) {
  DatabaseThread database([](std::function<void()> reply) { reply(); });
  std::promise<InvokeReply> saved;
  ASSERT_TRUE(database.submit([&]() -> std::function<void()> {
    saved.set_value(call("save_db", clients("Last")));
    return nullptr;
  }));
  std::promise<void> finished;
  const bool ended = platform::run_within(std::chrono::milliseconds(200), [&] {
    database.finish_and_join();
    syncs.wait_idle();
    finished.set_value();
  });
  EXPECT_FALSE(ended);
  const InvokeReply reply = saved.get_future().get();
  EXPECT_TRUE(reply.ok) << reply.value;
  EXPECT_EQ(home.clients_in(home.db_path()), "Last");
  stall.wait_arrived();
  // Once the folder answers, what was left running ends.
  stall.release();
  finished.get_future().wait();
  EXPECT_EQ(home.clients_in(sync + "/brevlin.db"), "Last");
  // Without a stall the same steps end in time.
  DatabaseThread again([](std::function<void()> answer) { answer(); });
  ASSERT_TRUE(again.submit([&]() -> std::function<void()> {
    (void)call("save_db", clients("Again"));
    return nullptr;
  }));
  EXPECT_TRUE(platform::run_within(kNoWait, [&] {
    again.finish_and_join();
    syncs.wait_idle();
  }));
  EXPECT_EQ(home.clients_in(sync + "/brevlin.db"), "Again");
}

}  // namespace
}  // namespace brevlin
