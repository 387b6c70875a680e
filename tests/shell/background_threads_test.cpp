// The program's background threads end where the program ends: stopped and joined in one
// place, so none of them still uses SQLite while static objects are destroyed.
#include "shell/background_threads.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/temp_home.h"

namespace brevlin::shell {
namespace {

std::size_t thread_count() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

int connect_to(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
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
  const int half = connect_to(*port);
  ASSERT_GE(half, 0);
  const std::string partial = "POST /cli/log HTTP/1.1\r\nHost: localhost\r\nContent-Length: 50\r\n\r\n{\"tok";
  ASSERT_EQ(::send(half, partial.data(), partial.size(), MSG_NOSIGNAL), static_cast<ssize_t>(partial.size()));
  const auto started = std::chrono::steady_clock::now();
  while (thread_count() < before + 3 && std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(thread_count(), before + 3);  // listener, connection, sampler

  const auto stopping = std::chrono::steady_clock::now();
  threads.stop_and_join();
  // Neither the sampler's 15 s pause nor the connection's 5 s receive wait is waited out.
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(3));
  EXPECT_EQ(thread_count(), before);
  EXPECT_FALSE(threads.capture_port());
  EXPECT_LT(connect_to(*port), 0);
  // The half-sent request was answered with what had arrived before the connection closed.
  char reply[256] = {};
  const ssize_t n = ::recv(half, reply, sizeof reply - 1, 0);
  EXPECT_GT(n, 0);
  EXPECT_EQ(std::string(reply).rfind("HTTP/1.1 400 Bad Request", 0), 0u) << reply;
  ::close(half);
  threads.stop_and_join();  // a second call does nothing
}

}  // namespace
}  // namespace brevlin::shell
