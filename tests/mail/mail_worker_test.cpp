#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "shell/dispatch/command_workers.h"
#include "shell/dispatch/dispatch.h"
#include "store/meta.h"
#include "support/temp_home.h"

namespace brevlin {
namespace {

using namespace std::chrono_literals;

// A mail server that takes the connection and never greets: a delivery to it waits until
// the client's 60 s limit unless it is stopped.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ADD_FAILURE() << "cannot listen on loopback";
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() {
    if (fd_ >= 0) close(fd_);
  }
  int port() const { return port_; }
  // True once a client's connection waits in the queue (within 10 s).
  bool connected() const {
    pollfd waiting{fd_, POLLIN, 0};
    return poll(&waiting, 1, 10'000) == 1;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST(MailWorkers, DeliveriesLeaveTheDispatchingThreadFreeAndAQuitStopsThemAtOnce) {
  const struct {
    const char* name;
    Json args;
  } calls[] = {
      {"send_test_email", Json::object()},
      {"send_email", {{"subject", "Budget"}, {"body", "80%"}}},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.name);
    testing::TempHome home;
    SilentServer server;
    DbPath db_path(home.db_path());
    {
      auto db = open_db(home.db_path());
      ASSERT_TRUE(db.ok());
      ASSERT_TRUE(save_meta_row(*db, {{"emailEnabled", true},
                                      {"smtpHost", "127.0.0.1"},
                                      {"smtpPort", server.port()},
                                      {"emailTls", "none"},
                                      {"emailFrom", "me@example.com"},
                                      {"emailTo", "you@example.com"}})
                      .ok());
    }
    std::atomic<int> replies = 0;
    CommandWorkers workers([&](std::function<void()> task) { task(); });
    CommandContext context;
    context.db_path = &db_path;
    context.workers = &workers;

    ASSERT_TRUE(dispatch_command(command_table(), context, {c.name, c.args}, [&](InvokeReply) { ++replies; }));
    // The body waits on the server on its own thread; the dispatcher has returned meanwhile.
    ASSERT_TRUE(server.connected());
    EXPECT_EQ(replies, 0);
    const auto quit = std::chrono::steady_clock::now();
    workers.stop_and_join();
    EXPECT_LT(std::chrono::steady_clock::now() - quit, 5s);
    EXPECT_EQ(replies, 0);  // a stopped command's reply is dropped
  }
}

}  // namespace
}  // namespace brevlin
