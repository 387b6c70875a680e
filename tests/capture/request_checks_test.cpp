#include <gtest/gtest.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "capture/capture_client.h"
#include "capture/http_request.h"
#include "capture/origins.h"

namespace brevlin::testing {
namespace {

constexpr std::string_view kCors =
    "Access-Control-Allow-Origin: brevlin://app\r\nVary: Origin\r\nAccess-Control-Allow-Headers: *\r\n"
    "Access-Control-Allow-Methods: GET, POST, OPTIONS\r\n";

struct CheckCase {
  const char* name;
  std::string request;
  std::string reply;
};

class RequestChecks : public ::testing::Test {
 protected:
  CaptureServerFixture server;
};

TEST_F(RequestChecks, EachCheckAnswersWithItsExactReply) {
  const std::string not_found = expected_reply("404 Not Found", R"({"error":"not found"})");
  const std::string bad_host = expected_reply("403 Forbidden", R"({"error":"bad host"})");
  const std::string bad_origin = expected_reply("403 Forbidden", R"({"error":"bad origin"})");
  const std::string bad_request = expected_reply("400 Bad Request", R"({"error":"bad request"})");
  const std::string port = std::to_string(server.port());
  const std::vector<CheckCase> cases = {
      {"poll without origin", "GET /cli/poll HTTP/1.1\r\nHost: localhost\r\n\r\n",
       expected_reply("200 OK", R"({"pending":null})")},
      {"query string dropped", "GET /cli/poll?x=1&y=2 HTTP/1.1\r\nHost: localhost:" + port + "\r\n\r\n",
       expected_reply("200 OK", R"({"pending":null})")},
      {"host naming the port", "GET /cli/poll HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n",
       expected_reply("200 OK", R"({"pending":null})")},
      {"host with the port twice", "GET /cli/poll HTTP/1.1\r\nHost: 127.0.0.1:" + port + ":" + port + "\r\n\r\n",
       bad_host},
      {"host name as a suffix", "GET /cli/poll HTTP/1.1\r\nHost: evil.localhost\r\n\r\n", bad_host},
      {"header names in any case", "GET /cli/poll HTTP/1.1\r\nHOST: 127.0.0.1\r\n\r\n",
       expected_reply("200 OK", R"({"pending":null})")},
      {"allowed origin gets CORS", "GET /cli/poll HTTP/1.1\r\nOrigin: brevlin://app\r\nHost: localhost\r\n\r\n",
       expected_reply("200 OK", R"({"pending":null})", kCors)},
      {"origin value trimmed", "GET /cli/poll HTTP/1.1\r\nOrigin:   brevlin://app  \r\nHost: localhost\r\n\r\n",
       expected_reply("200 OK", R"({"pending":null})", kCors)},
      {"options on any path", "OPTIONS /anything HTTP/1.1\r\nOrigin: brevlin://app\r\nHost: localhost\r\n\r\n",
       expected_reply("200 OK", "", kCors)},
      {"lower-case method", "get /ping HTTP/1.1\r\nHost: localhost\r\n\r\n", not_found},
      {"known path, other method", "POST /ping HTTP/1.1\r\nHost: localhost\r\n\r\n", not_found},
      {"unknown path", "GET /nope HTTP/1.1\r\nHost: localhost\r\n\r\n", not_found},
      {"404 keeps CORS", "GET /nope HTTP/1.1\r\nOrigin: brevlin://app\r\nHost: localhost\r\n\r\n",
       expected_reply("404 Not Found", R"({"error":"not found"})", kCors)},
      {"host with another port", "GET /ping HTTP/1.1\r\nHost: localhost:8080\r\n\r\n", bad_host},
      {"host with another name", "GET /ping HTTP/1.1\r\nHost: example.com\r\n\r\n", bad_host},
      {"host value in capitals", "GET /ping HTTP/1.1\r\nHost: LOCALHOST\r\n\r\n", bad_host},
      {"no host", "GET /ping HTTP/1.1\r\n\r\n", bad_host},
      {"host only in the body", "POST /cli/log HTTP/1.1\r\nContent-Length: 17\r\n\r\nHost: localhost\r\n", bad_host},
      {"bad host keeps CORS", "GET /ping HTTP/1.1\r\nOrigin: brevlin://app\r\n\r\n",
       expected_reply("403 Forbidden", R"({"error":"bad host"})", kCors)},
      {"origin null refused", "GET /ping HTTP/1.1\r\nOrigin: null\r\nHost: localhost\r\n\r\n", bad_origin},
      {"foreign origin", "GET /ping HTTP/1.1\r\nOrigin: https://evil.example\r\nHost: localhost\r\n\r\n", bad_origin},
      {"origin checked before options", "OPTIONS / HTTP/1.1\r\nOrigin: http://evil\r\nHost: localhost\r\n\r\n",
       bad_origin},
      {"origin checked before request line", "X\r\nOrigin: file://\r\n\r\n", bad_origin},
      {"shell origin with an invalid byte",
       "GET /ping HTTP/1.1\r\nOrigin: brevlin://app\xff\r\nHost: localhost\r\n\r\n", bad_origin},
      {"shell origin with a suffix", "GET /ping HTTP/1.1\r\nOrigin: brevlin://app.evil\r\nHost: localhost\r\n\r\n",
       bad_origin},
      {"one-word request line", "GARBAGE\r\nHost: localhost\r\n\r\n", bad_request},
      {"empty request line", "\r\n\r\n", bad_request},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(raw_exchange(server.port(), c.request), c.reply) << c.name;
  }
}

TEST_F(RequestChecks, DevelopmentOriginsOnlyInDevelopmentBuilds) {
  for (const char* origin :
       {"http://localhost:5173", "http://localhost:1420", "http://127.0.0.1:5173", "http://127.0.0.1:1420"}) {
    EXPECT_TRUE(capture::is_allowed_origin(origin, true)) << origin;
    EXPECT_FALSE(capture::is_allowed_origin(origin, false)) << origin;
  }
  for (bool development : {false, true}) {
    EXPECT_TRUE(capture::is_allowed_origin("brevlin://app", development));
    for (const char* origin : {"null", "", "http://localhost", "http://localhost:5174", "https://localhost:5173",
                               "BREVLIN://APP", "brevlin://app/"}) {
      EXPECT_FALSE(capture::is_allowed_origin(origin, development)) << origin;
    }
  }
}

TEST(RequestChecksWithExtraOrigin, AllowsThatPageBesidesTheShell) {
  CaptureServerFixture harness({"http://127.0.0.1:9999"});
  const std::string cors =
      "Access-Control-Allow-Origin: http://127.0.0.1:9999\r\nVary: Origin\r\nAccess-Control-Allow-Headers: *\r\n"
      "Access-Control-Allow-Methods: GET, POST, OPTIONS\r\n";
  EXPECT_EQ(harness.call("GET", "/cli/poll", "", "Origin: http://127.0.0.1:9999\r\n"),
            expected_reply("200 OK", R"({"pending":null})", cors));
  EXPECT_EQ(reply_status(harness.call("GET", "/cli/poll", "", "Origin: brevlin://app\r\n")), "200 OK");
  for (const char* refused : {"null", "http://127.0.0.1:9998", "http://localhost:9999"}) {
    EXPECT_EQ(harness.call("GET", "/cli/poll", "", std::string("Origin: ") + refused + "\r\n"),
              expected_reply("403 Forbidden", R"({"error":"bad origin"})"))
        << refused;
  }
}

TEST_F(RequestChecks, ConnectionClosedWithoutSendingGetsBadRequestAndServerLivesOn) {
  const int fd = connect_loopback(server.port());
  ::shutdown(fd, SHUT_WR);
  EXPECT_EQ(receive_all(fd), expected_reply("400 Bad Request", R"({"error":"bad request"})"));
  ::close(fd);

  // A client that hangs up before the reply: the write fails, the process must go on.
  for (int i = 0; i < 20; ++i) {
    const int gone = connect_loopback(server.port());
    send_all(gone, "GET /cli/poll HTTP/1.1\r\nHost: localhost\r\n\r\n");
    ::close(gone);
  }
  EXPECT_EQ(reply_status(server.call("GET", "/cli/poll")), "200 OK");
}

TEST_F(RequestChecks, ShortBodyIsAnsweredAfterTheReceiveTimeout) {
  const int fd = connect_loopback(server.port());
  const auto start = std::chrono::steady_clock::now();
  send_all(fd, "POST /cli/log HTTP/1.1\r\nHost: localhost\r\nContent-Length: 100\r\n\r\n{\"token\":");
  const std::string reply = receive_all(fd);
  const auto waited = std::chrono::steady_clock::now() - start;
  ::close(fd);
  EXPECT_EQ(reply, expected_reply("400 Bad Request", R"({"error":"bad json"})"));
  EXPECT_GE(waited, std::chrono::milliseconds(4900));
  EXPECT_LT(waited, std::chrono::seconds(9));
}

TEST_F(RequestChecks, BodyArrivingInPiecesIsReadUpToItsLength) {
  const int fd = connect_loopback(server.port());
  send_all(fd, "POST /cli/stop HTTP/1.1\r\nHost: localhost\r\nContent-Length: 13\r\n\r\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  send_all(fd, "{\"token\":");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  send_all(fd, "\"x\"}");
  const auto start = std::chrono::steady_clock::now();
  const std::string reply = receive_all(fd);
  ::close(fd);
  // A whole body reaches the token check at once, not after the 5-second timeout.
  EXPECT_EQ(reply, expected_reply("401 Unauthorized", R"({"error":"bad token"})"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST_F(RequestChecks, LargeBodyIsCutAtTheCapAndStillAnswered) {
  // 80 KB announced and sent: the server stops reading past 64 KiB, so the JSON is cut.
  const std::string body = "{\"token\":\"" + std::string(80 * 1024, 'a') + "\"}";
  const std::string reply = raw_exchange(server.port(), http_request(server.port(), "POST", "/cli/log", body));
  EXPECT_EQ(reply, expected_reply("400 Bad Request", R"({"error":"bad json"})"));

  // A body that fits under the cap arrives whole.
  const std::string fits = "{\"token\":\"" + std::string(60 * 1024, 'a') + "\"}";
  EXPECT_EQ(raw_exchange(server.port(), http_request(server.port(), "POST", "/cli/log", fits)),
            expected_reply("401 Unauthorized", R"({"error":"bad token"})"));
}

// A client still sending the part of an oversized request that the server never reads (as
// curl does with an 80 KB body) must be able to finish sending and then read the reply: a
// close with unread bytes would answer its next bytes with a reset, its send fails and the
// reply is lost to it. Each try sends past the cap, waits for the reply, then sends the rest.
TEST_F(RequestChecks, TheReplyToAnOversizedRequestIsNeverLost) {
  const std::string request =
      http_request(server.port(), "POST", "/cli/log", "{\"token\":\"" + std::string(80 * 1024, 'a') + "\"}");
  const std::size_t before_reply = 68 * 1024;  // past the 64 KiB the server reads
  const std::string expected = expected_reply("400 Bad Request", R"({"error":"bad json"})");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int tries = 0; tries < 10 && std::chrono::steady_clock::now() < end; ++tries) {
    const int fd = connect_loopback(server.port());
    send_all(fd, std::string_view(request).substr(0, before_reply));
    pollfd reply_arrived{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&reply_arrived, 1, 10000), 1) << "try " << tries + 1;
    for (std::size_t at = before_reply; at < request.size(); at += 2048) {
      const std::string_view piece = std::string_view(request).substr(at, 2048);
      const ssize_t sent = ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
      ASSERT_EQ(sent, static_cast<ssize_t>(piece.size())) << "try " << tries + 1 << ": " << std::strerror(errno);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(receive_all(fd), expected) << "try " << tries + 1;
    ::close(fd);
  }
}

TEST_F(RequestChecks, ManyParallelConnectionsAreAllAnswered) {
  std::vector<std::future<std::string>> replies;
  for (int i = 0; i < 64; ++i) {
    replies.push_back(std::async(std::launch::async, [&] { return server.call("GET", "/cli/poll"); }));
  }
  for (auto& reply : replies) EXPECT_EQ(reply.get(), expected_reply("200 OK", R"({"pending":null})"));
}

TEST(FindHeader, WalksOnlyTheHeaderLines) {
  const std::string request =
      "GET / HTTP/1.1\r\nno colon here\r\n  X-Name :  Value: with colon \r\nx-name: second\nBare: lf\r\n\r\n"
      "Body: nope\r\n";
  EXPECT_EQ(capture::find_header(request, "x-name"), "Value: with colon");
  EXPECT_EQ(capture::find_header(request, "BARE"), "lf");
  EXPECT_EQ(capture::find_header(request, "body"), std::nullopt);
  EXPECT_EQ(capture::find_header(request, "get / http/1.1"), std::nullopt);
}

TEST(AnnouncedContentLength, ReadsTheFirstContentLengthLine) {
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"POST / HTTP/1.1\r\nContent-Length: 12", 12},
      {"POST / HTTP/1.1\r\nCONTENT-LENGTH:7\r\ncontent-length: 9", 7},
      {"POST / HTTP/1.1\r\ncontent-length:  5 : 6", 5},
      {"POST / HTTP/1.1\r\ncontent-length: twelve", 0},
      {"POST / HTTP/1.1\r\ncontent-length: -3", 0},
      {"POST / HTTP/1.1\r\ncontent-length: 99999999999999999999999", 0},
      {"POST / HTTP/1.1\r\nX-Content-Length: 4", 0},
      {"POST / HTTP/1.1", 0},
  };
  for (const auto& [head, length] : cases) EXPECT_EQ(capture::announced_content_length(head), length) << head;
}

}  // namespace
}  // namespace brevlin::testing
