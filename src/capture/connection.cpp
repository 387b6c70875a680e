#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>

#include "capture/capture_server.h"
#include "capture/http_request.h"
#include "capture/origins.h"
#include "capture/request_reader.h"
#include "capture/routes.h"

namespace brevlin::capture {
namespace {

bool is_allowed_host(const std::optional<std::string>& host, std::uint16_t port) {
  if (!host) return false;
  const std::string with_port = ":" + std::to_string(port);
  return *host == "127.0.0.1" + with_port || *host == "localhost" + with_port || *host == "127.0.0.1" ||
         *host == "localhost";
}

bool is_allowed(const std::string& origin, const CaptureConfig& config) {
  return is_allowed_origin(origin) ||
         std::find(config.extra_origins.begin(), config.extra_origins.end(), origin) != config.extra_origins.end();
}

// How long, and how much, a finished exchange still reads of what its client sends.
constexpr auto kDrainTime = std::chrono::milliseconds(1000);
constexpr std::size_t kDrainBytes = 1 << 20;

// Closing a socket whose receive queue holds unread bytes (the rest of a request cut at the
// cap) makes the kernel answer with a reset, which can destroy the reply before the client has
// read it. So: send the end of the reply (FIN), then read and drop what the client still
// sends until it closes its side, for a bounded time.
void finish_exchange(int fd) {
  ::shutdown(fd, SHUT_WR);
  const auto deadline = std::chrono::steady_clock::now() + kDrainTime;
  std::size_t drained = 0;
  char chunk[4096];
  while (drained < kDrainBytes) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    timeval timeout{};
    timeout.tv_sec = static_cast<time_t>(left.count() / 1000000);
    timeout.tv_usec = static_cast<suseconds_t>(left.count() % 1000000);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the client has closed, has gone, or is silent past the deadline
    drained += static_cast<std::size_t>(n);
  }
}

// Runs the checks in their fixed order; the Origin comes first so that a refused page learns
// nothing, not even whether its request was well formed.
void answer(int fd, const CaptureConfig& config) {
  const std::string text = read_capture_request(fd);
  CaptureRequest request;
  request.fd = fd;
  request.db_path = config.db_path;

  if (const auto origin = find_header(text, "origin")) {
    if (!is_allowed(*origin, config)) {
      reply(request, kStatusForbidden, R"({"error":"bad origin"})");
      return;
    }
    request.cors = cors_block(*origin);
  }
  auto line = parse_request_line(text);
  if (!line) {
    reply(request, kStatusBadRequest, R"({"error":"bad request"})");
    return;
  }
  request.method = std::move(line->method);
  request.path = std::move(line->path);
  request.body = request_body(text);
  if (!is_allowed_host(find_header(text, "host"), config.port)) {
    reply(request, kStatusForbidden, R"({"error":"bad host"})");
    return;
  }
  if (request.method == "OPTIONS") {
    reply(request, kStatusOk, "");
    return;
  }
  dispatch_capture_route(request);
}

}  // namespace

void serve_capture_connection(int fd, const CaptureConfig& config) {
  try {
    answer(fd, config);
  } catch (const std::exception&) {
    // An unexpected failure ends this request without a reply, never the application.
  }
  finish_exchange(fd);
}

}  // namespace brevlin::capture
