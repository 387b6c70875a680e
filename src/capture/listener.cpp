#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "capture/capture_server.h"
#include "capture/connection_threads.h"
#include "platform/os_error.h"

namespace brevlin::capture {
namespace {

// Out of descriptors the pending connection stays queued and accept fails again at once;
// this long a pause keeps the listener from spinning until some connection has closed.
constexpr int kPauseWhenOutOfDescriptorsMs = 100;

// The listening socket on 127.0.0.1:port: non-blocking (a connection that vanishes between
// poll and accept must not block the listener), close-on-exec, SO_REUSEADDR, backlog 128.
Result<int> bind_capture_socket(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return fail(platform::os_error(errno));
  const int on = 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 128) != 0) {
    const int error = errno;
    ::close(fd);
    return fail(platform::os_error(error));
  }
  return fd;
}

// Waits until `fd` is readable or `timeout_ms` passes (-1: no limit); true when readable.
bool readable(int fd, int timeout_ms) {
  pollfd one{fd, POLLIN, 0};
  return ::poll(&one, 1, timeout_ms) > 0 && (one.revents & POLLIN) != 0;
}

}  // namespace

CaptureServer::CaptureServer(int listen_fd, int wake_fd, CaptureConfig config)
    : listen_fd_(listen_fd),
      wake_fd_(wake_fd),
      port_(config.port),
      config_(std::move(config)),
      connections_(std::make_unique<ConnectionThreads>()) {}

Result<std::unique_ptr<CaptureServer>> CaptureServer::start(CaptureConfig config) {
  auto fd = bind_capture_socket(config.port);
  if (!fd) return fail(fd.error());
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0 || ::getsockname(*fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    const int error = errno;
    if (wake >= 0) ::close(wake);
    ::close(*fd);
    return fail(platform::os_error(error));
  }
  config.port = ntohs(bound.sin_port);
  std::unique_ptr<CaptureServer> server(new CaptureServer(*fd, wake, std::move(config)));
  server->listener_ = std::thread([raw = server.get()] { raw->accept_until_stopped(); });
  return server;
}

CaptureServer::~CaptureServer() {
  stop();
  ::close(wake_fd_);
}

void CaptureServer::stop() {
  if (!listener_.joinable()) return;
  const std::uint64_t one = 1;
  (void)!::write(wake_fd_, &one, sizeof one);
  listener_.join();
  ::close(listen_fd_);
  connections_->wake_all();
  connections_->join_all();
}

void CaptureServer::accept_until_stopped() {
  pollfd watched[2] = {{listen_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  for (;;) {
    if (::poll(watched, 2, -1) < 0) continue;  // EINTR
    if ((watched[1].revents & POLLIN) != 0) return;
    if ((watched[0].revents & POLLIN) == 0) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      // The system refusing further threads drops this connection; accepting goes on.
      connections_->start(fd, [this](int connection) { serve_capture_connection(connection, config_); });
      continue;
    }
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
      if (readable(wake_fd_, kPauseWhenOutOfDescriptorsMs)) return;
    }
  }
}

std::unique_ptr<CaptureServer> start_capture_server(std::string db_path, std::uint16_t port) {
  auto server = CaptureServer::start(CaptureConfig{std::move(db_path), port, {}});
  if (!server) {
    std::fprintf(stderr, "capture server bind failed: %s\n", server.error().c_str());
    return nullptr;
  }
  return std::move(*server);
}

}  // namespace brevlin::capture
