#pragma once
// A capture server on an ephemeral port for one test, and a raw-socket client for it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "capture/capture_server.h"
#include "support/temp_home.h"

namespace brevlin::testing {

// Connects to 127.0.0.1:port; the socket waits at most `timeout_sec` for each receive.
inline int connect_loopback(std::uint16_t port, int timeout_sec = 15) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  timeval timeout{};
  timeout.tv_sec = timeout_sec;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    throw std::runtime_error("connect failed");
  }
  return fd;
}

inline void send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("send failed");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Everything the server sends until it closes (or a receive times out).
inline std::string receive_all(int fd) {
  std::string out;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    out.append(chunk, static_cast<std::size_t>(n));
  }
  return out;
}

// Sends the raw bytes and returns the whole raw reply.
inline std::string raw_exchange(std::uint16_t port, std::string_view request) {
  const int fd = connect_loopback(port);
  send_all(fd, request);
  std::string reply = receive_all(fd);
  ::close(fd);
  return reply;
}

// A request naming the server's port in its Host header, with an exact Content-Length.
inline std::string http_request(std::uint16_t port, std::string_view method, std::string_view target,
                                std::string_view body = "", std::string_view extra_headers = "") {
  std::string text(method);
  text.append(" ").append(target).append(" HTTP/1.1\r\nHost: 127.0.0.1:").append(std::to_string(port)).append("\r\n");
  text.append(extra_headers);
  if (!body.empty()) text.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
  text.append("\r\n").append(body);
  return text;
}

// The exact reply bytes the server writes for a status, CORS block and body.
inline std::string expected_reply(std::string_view status, std::string_view body, std::string_view cors = "") {
  std::string text = "HTTP/1.1 ";
  text.append(status).append("\r\nContent-Type: application/json\r\n").append(cors);
  text.append("Content-Length: ").append(std::to_string(body.size())).append("\r\nConnection: close\r\n\r\n");
  text.append(body);
  return text;
}

inline std::string reply_body(const std::string& reply) {
  const auto blank = reply.find("\r\n\r\n");
  return blank == std::string::npos ? std::string() : reply.substr(blank + 4);
}

inline std::string reply_status(const std::string& reply) {
  const auto end = reply.find("\r\n");
  return reply.substr(0, end).substr(std::string_view("HTTP/1.1 ").size());
}

// A fresh HOME and a capture server on an ephemeral port serving its database.
class CaptureServerFixture {
 public:
  explicit CaptureServerFixture(std::vector<std::string> extra_origins = {}) {
    auto started = capture::CaptureServer::start({home.db_path(), 0, std::move(extra_origins)});
    if (!started) throw std::runtime_error(started.error());
    server_ = std::move(*started);
  }
  std::uint16_t port() const { return server_->port(); }
  capture::CaptureServer& server() { return *server_; }
  std::string call(std::string_view method, std::string_view target, std::string_view body = "",
                   std::string_view extra_headers = "") const {
    return raw_exchange(port(), http_request(port(), method, target, body, extra_headers));
  }

  TempHome home;  // outlives the server, whose threads use its database

 private:
  std::unique_ptr<capture::CaptureServer> server_;
};

}  // namespace brevlin::testing
