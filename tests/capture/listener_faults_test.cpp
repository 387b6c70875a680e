#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include "capture/capture_client.h"
#include "capture/response.h"

namespace brevlin::testing {
namespace {

double cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TEST(ListenerFaults, WritingToAPeerThatHasGoneReturnsAnErrorInsteadOfRaisingSigpipe) {
  ::signal(SIGPIPE, SIG_DFL);  // the default action would end this test process
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ::close(pair[1]);
  const Status written = capture::write_json_response("", pair[0], "200 OK", R"({"ok":true})");
  EXPECT_FALSE(written.ok());
  EXPECT_NE(written.error().find("(os error 32)"), std::string::npos) << written.error();
  ::close(pair[0]);
}

TEST(ListenerFaults, AFailedBindWritesOneLineAndReturns) {
  CaptureServerFixture server;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(capture::start_capture_server(server.home.db_path(), server.port()), nullptr);  // the port is taken
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "capture server bind failed: Address already in use (os error 98)\n");
  EXPECT_EQ(reply_status(server.call("GET", "/cli/poll")), "200 OK");  // the first listener goes on
}

TEST(ListenerFaults, RunningOutOfDescriptorsDoesNotSpinAndAcceptingResumes) {
  CaptureServerFixture server;
  const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(client, 0);
  timeval timeout{15, 0};
  ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

  // Every descriptor below the lowest free one is in use: a limit there makes accept fail.
  const int lowest_free = ::dup(0);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit tight = old;
  tight.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);

  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(server.port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  send_all(client, "GET /cli/poll HTTP/1.1\r\nHost: localhost\r\n\r\n");

  const double before = cpu_seconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  const double used = cpu_seconds() - before;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
  // A listener retrying at once would burn about 0.6 s of CPU here.
  EXPECT_LT(used, 0.15);

  EXPECT_EQ(receive_all(client), expected_reply("200 OK", R"({"pending":null})"));
  ::close(client);
}

}  // namespace
}  // namespace brevlin::testing
