#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "shell/dispatch/command_workers.h"
#include "shell/dispatch/dispatch.h"
#include "support/reply_thread.h"
#include "support/temp_home.h"

namespace brevlin {
namespace {

using namespace std::chrono_literals;
using testing::ReplyThread;

class WorkerDispatch : public ::testing::Test {
 protected:
  WorkerDispatch() : db_path(home.db_path()), workers([this](std::function<void()> task) { replies.post(std::move(task)); }) {
    context.db_path = &db_path;
    context.workers = &workers;
  }
  // Dispatches and pumps the reply thread until the one reply has come.
  InvokeReply call(const CommandTable& table, const std::string& name) {
    std::optional<InvokeReply> reply;
    int count = 0;
    EXPECT_TRUE(dispatch_command(table, context, {name, Json::object()}, [&](InvokeReply r) {
      ++count;
      reply = std::move(r);
    }));
    EXPECT_TRUE(replies.pump_until([&] { return reply.has_value(); }));
    EXPECT_EQ(count, 1);
    return reply.value_or(InvokeReply{false, Json("no reply")});
  }

  testing::TempHome home;
  DbPath db_path;
  ReplyThread replies;
  CommandContext context;
  CommandWorkers workers;
};

// Tries, from a thread of its own, to copy the path; joined when the probe goes away (after
// the body that started it has released the lock).
struct LockProbe {
  std::promise<bool> got;
  std::thread thread;
  // True when the copy succeeded within `limit`.
  bool copyable_within(DbPath& path, std::chrono::milliseconds limit) {
    auto future = got.get_future();
    thread = std::thread([this, &path] { got.set_value(path.copy().ok()); });
    return future.wait_for(limit) == std::future_status::ready && future.get();
  }
  ~LockProbe() {
    if (thread.joinable()) thread.join();
  }
};

TEST_F(WorkerDispatch, BodiesRunOffTheDispatchingThreadAndReplyOnIt) {
  const auto dispatcher = std::this_thread::get_id();
  std::thread::id body_thread;
  std::thread::id reply_thread;
  const CommandTable table({
      {"slow", {}, true, false, LockMode::CopyPath,
       [&](CommandCall& call) -> Result<Json> {
         body_thread = std::this_thread::get_id();
         return Json(*call.path);
       },
       RunOn::Worker},
  });
  std::optional<InvokeReply> reply;
  ASSERT_TRUE(dispatch_command(table, context, {"slow", Json::object()}, [&](InvokeReply r) {
    reply_thread = std::this_thread::get_id();
    reply = std::move(r);
  }));
  // dispatch_command returned without the reply: it waits for the reply thread.
  EXPECT_FALSE(reply.has_value());
  ASSERT_TRUE(replies.pump_until([&] { return reply.has_value(); }));
  EXPECT_TRUE(reply->ok);
  EXPECT_EQ(reply->value, Json(home.db_path()));
  EXPECT_NE(body_thread, dispatcher);
  EXPECT_EQ(reply_thread, dispatcher);
}

TEST_F(WorkerDispatch, TheLockIsHeldAsTheRowSays) {
  LockProbe whole_probe, copy_probe, none_probe;
  const CommandTable table({
      {"whole", {}, true, false, LockMode::WholeRun,
       [&](CommandCall&) -> Result<Json> { return Json(whole_probe.copyable_within(db_path, 200ms)); }, RunOn::Worker},
      {"copy", {}, true, false, LockMode::CopyPath,
       [&](CommandCall&) -> Result<Json> { return Json(copy_probe.copyable_within(db_path, 10s)); }, RunOn::Worker},
      {"none", {}, false, false, LockMode::None,
       [&](CommandCall& call) -> Result<Json> {
         return Json(call.path == nullptr && none_probe.copyable_within(db_path, 10s));
       },
       RunOn::Worker},
  });
  EXPECT_EQ(call(table, "whole").value, Json(false));
  EXPECT_EQ(call(table, "copy").value, Json(true));
  EXPECT_EQ(call(table, "none").value, Json(true));
}

TEST_F(WorkerDispatch, ArgumentErrorsAreRepliedAtOnceAndThrowsPoisonTheLock) {
  int ran = 0;
  const CommandTable table({
      {"needs", {{"name", ArgType::String}}, true, false, LockMode::WholeRun,
       [&](CommandCall&) -> Result<Json> { return Json(++ran); }, RunOn::Worker},
      {"throws", {}, true, false, LockMode::WholeRun,
       [](CommandCall&) -> Result<Json> { throw std::runtime_error("broke"); }, RunOn::Worker},
  });
  std::optional<InvokeReply> refused;
  dispatch_command(table, context, {"needs", Json::object()}, [&](InvokeReply r) { refused = std::move(r); });
  ASSERT_TRUE(refused.has_value());  // before any pumping
  EXPECT_EQ(refused->value, Json("invalid args `name` for command `needs`: command needs missing required key name"));
  EXPECT_EQ(ran, 0);

  auto thrown = call(table, "throws");
  EXPECT_FALSE(thrown.ok);
  EXPECT_EQ(thrown.value, Json("command throws failed: broke"));
  EXPECT_EQ(db_path.copy().error(), kPoisonedLock);
}

TEST_F(WorkerDispatch, StopAndJoinEndsWaitingBodiesAndDropsTheirReplies) {
  std::promise<void> started;
  const CommandTable table({
      {"waits", {}, false, false, LockMode::None,
       [&](CommandCall& call) -> Result<Json> {
         started.set_value();
         std::mutex m;
         std::condition_variable_any cv;
         std::unique_lock lock(m);
         cv.wait_for(lock, call.stop, 60s, [] { return false; });
         return Json(call.stop.stop_requested());
       },
       RunOn::Worker},
  });
  int replied = 0;
  dispatch_command(table, context, {"waits", Json::object()}, [&](InvokeReply) { ++replied; });
  started.get_future().wait();
  const auto before = std::chrono::steady_clock::now();
  workers.stop_and_join();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
  EXPECT_EQ(replies.queued(), 0u);
  EXPECT_EQ(replied, 0);

  // After the end nothing starts; the caller still gets its one reply.
  std::optional<InvokeReply> late;
  dispatch_command(table, context, {"waits", Json::object()}, [&](InvokeReply r) { late = std::move(r); });
  ASSERT_TRUE(late.has_value());
  EXPECT_EQ(late->value, Json(kWorkersStopped));
}

TEST_F(WorkerDispatch, WithoutWorkersTheBodyRunsInline) {
  context.workers = nullptr;
  const CommandTable table({
      {"here", {}, false, false, LockMode::None,
       [](CommandCall&) -> Result<Json> { return Json(true); }, RunOn::Worker},
  });
  std::optional<InvokeReply> reply;
  dispatch_command(table, context, {"here", Json::object()}, [&](InvokeReply r) { reply = std::move(r); });
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->value, Json(true));
}

}  // namespace
}  // namespace brevlin
