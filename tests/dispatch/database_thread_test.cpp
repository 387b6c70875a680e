// The database thread: jobs run one at a time in the order they came, their replies reach the
// reply thread in that order, and finishing runs what is queued before the thread ends.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "shell/dispatch/command_workers.h"
#include "shell/dispatch/database_thread.h"
#include "shell/dispatch/dispatch.h"
#include "store/dataset_load.h"
#include "store/db.h"
#include "support/reply_thread.h"
#include "support/temp_home.h"

namespace brevlin {
namespace {

using testing::ReplyThread;

TEST(DatabaseThread, RunsJobsAndRepliesInTheOrderTheyCame) {
  ReplyThread replies;
  DatabaseThread database([&](std::function<void()> task) { replies.post(std::move(task)); });
  std::vector<int> ran;        // written on the database thread only
  std::vector<int> answered;   // written on the reply thread (this one)
  // The first job holds the thread while the rest queue up behind it.
  std::promise<void> release;
  ASSERT_TRUE(database.submit([&, gate = release.get_future().share()]() -> std::function<void()> {
    gate.wait();
    ran.push_back(0);
    return [&] { answered.push_back(0); };
  }));
  for (int i = 1; i < 50; ++i) {
    ASSERT_TRUE(database.submit([&, i]() -> std::function<void()> {
      ran.push_back(i);
      return [&, i] { answered.push_back(i); };
    }));
  }
  EXPECT_TRUE(answered.empty());
  release.set_value();
  ASSERT_TRUE(replies.pump_until([&] { return answered.size() == 50; }));
  std::vector<int> expected;
  for (int i = 0; i < 50; ++i) expected.push_back(i);
  EXPECT_EQ(answered, expected);
  database.finish_and_join();
  EXPECT_EQ(ran, expected);
}

TEST(DatabaseThread, FinishingRunsWhatIsQueuedThenRefusesMore) {
  ReplyThread replies;
  DatabaseThread database([&](std::function<void()> task) { replies.post(std::move(task)); });
  std::promise<void> release;
  std::vector<std::string> ran;
  ASSERT_TRUE(database.submit([&, gate = release.get_future().share()]() -> std::function<void()> {
    gate.wait();
    ran.push_back("first");
    return nullptr;
  }));
  ASSERT_TRUE(database.submit([&]() -> std::function<void()> {
    ran.push_back("queued");
    return nullptr;
  }));
  // Released while finish_and_join waits (or before it starts): either way both jobs run.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release.set_value();
  });
  database.finish_and_join();
  releaser.join();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "queued"}));
  EXPECT_FALSE(database.submit([&]() -> std::function<void()> {
    ran.push_back("late");
    return nullptr;
  }));
  database.finish_and_join();
  EXPECT_EQ(ran.size(), 2u);
}

TEST(DatabaseThread, AJobThatThrowsDoesNotStopTheOnesAfterIt) {
  ReplyThread replies;
  DatabaseThread database([&](std::function<void()> task) { replies.post(std::move(task)); });
  bool after = false;
  ASSERT_TRUE(database.submit([]() -> std::function<void()> { throw std::runtime_error("boom"); }));
  ASSERT_TRUE(database.submit([&]() -> std::function<void()> { return [&] { after = true; }; }));
  EXPECT_TRUE(replies.pump_until([&] { return after; }));
}

// Through the dispatcher: database rows queue behind one another; a call after the end is
// answered with an error instead of never.
TEST(DatabaseThread, DispatchedDatabaseCommandsKeepTheirOrder) {
  testing::TempHome home;
  DbPath path(home.db_path());
  ReplyThread replies;
  DatabaseThread database([&](std::function<void()> task) { replies.post(std::move(task)); });
  CommandContext context;
  context.db_path = &path;
  context.database = &database;
  std::vector<InvokeReply> seen;
  const auto call = [&](const std::string& name, Json args) {
    EXPECT_TRUE(dispatch_command(command_table(), context, {name, std::move(args)},
                                 [&](InvokeReply reply) { seen.push_back(std::move(reply)); }));
  };
  call("save_db", {{"data", R"({"clients":[{"id":"a","name":"First"}]})"}});
  call("save_db", {{"data", R"({"clients":[{"id":"b","name":"Second"}]})"}});
  call("load_db", Json::object());
  call("save_db", Json::object());
  EXPECT_TRUE(seen.empty());  // nothing runs on the dispatching thread
  ASSERT_TRUE(replies.pump_until([&] { return seen.size() == 4; }));
  EXPECT_TRUE(seen[0].ok && seen[1].ok && seen[2].ok);
  EXPECT_EQ(seen[2].value, Json(R"({"clients":[{"id":"b","name":"Second"}],"settings":null})"));
  EXPECT_EQ(seen[3].value, Json("invalid args `data` for command `save_db`: command save_db missing required key data"));
  database.finish_and_join();
  call("load_db", Json::object());
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[4].ok, false);
  EXPECT_EQ(seen[4].value, Json(kWorkersStopped));
}

}  // namespace
}  // namespace brevlin
