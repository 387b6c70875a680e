// The program's background threads end where the program ends: stopped and joined in one
// place, so none of them still uses SQLite while static objects are destroyed.
#include "shell/background_threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "capture/capture_client.h"
#include "support/temp_home.h"

namespace brevlin::shell {
namespace {

std::size_t thread_count() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// The thread count once it reaches `expected` (or after 2 s without). A join returns when the
// kernel wakes the joiner on the thread's way out, a moment before the thread leaves
// /proc/self/task: a count read right after the join can still list a thread that has ended.
std::size_t thread_count_reaching(std::size_t expected) {
  const auto started = std::chrono::steady_clock::now();
  while (thread_count() != expected && std::chrono::steady_clock::now() - started < std::chrono::seconds(2)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return thread_count();
}

TEST(BackgroundThreads, StopAndJoinEndsEveryThreadPromptly) {
  testing::TempHome home;
  const std::size_t before = thread_count();
  BackgroundThreads threads;
  threads.start_capture_server(home.db_path(), 0);
  threads.start_timeline_sampler(home.db_path());
  const auto port = threads.capture_port();
  ASSERT_TRUE(port);
  // A companion that has sent half a request keeps its connection thread reading.
  const int half = testing::connect_loopback(*port);
  testing::send_all(half, "POST /cli/log HTTP/1.1\r\nHost: localhost\r\nContent-Length: 50\r\n\r\n{\"tok");
  const auto started = std::chrono::steady_clock::now();
  while (thread_count() < before + 3 && std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(thread_count(), before + 3);  // listener, connection, sampler

  const auto stopping = std::chrono::steady_clock::now();
  threads.stop_and_join();
  // Neither the sampler's 15 s pause nor the connection's 5 s receive wait is waited out.
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(3));
  EXPECT_EQ(thread_count_reaching(before), before);
  EXPECT_FALSE(threads.capture_port());
  EXPECT_THROW(::close(testing::connect_loopback(*port)), std::runtime_error);  // refused
  // The half-sent request was answered with what had arrived before the connection closed.
  EXPECT_EQ(testing::receive_all(half), testing::expected_reply("400 Bad Request", R"({"error":"bad json"})"));
  ::close(half);
  threads.stop_and_join();  // a second call does nothing
}

}  // namespace
}  // namespace brevlin::shell
