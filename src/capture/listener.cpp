#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

#include "capture/capture_server.h"
#include "platform/os_error.h"

namespace brevlin::capture {
namespace {

// The listening socket on 127.0.0.1:port, close-on-exec, SO_REUSEADDR, backlog 128.
Result<int> bind_capture_socket(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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

void start_connection_thread(int fd, const CaptureConfig& config) {
  try {
    std::thread(serve_capture_connection, fd, config).detach();
  } catch (const std::system_error&) {
    // The system refuses further threads: drop this connection, keep accepting.
    ::close(fd);
  }
}

[[noreturn]] void accept_forever(int listen_fd, const CaptureConfig& config) {
  for (;;) {
    const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      start_connection_thread(fd, config);
      continue;
    }
    // Out of descriptors the pending connection stays queued and accept fails again at
    // once; pause instead of spinning at full CPU until some connection has closed.
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
}

}  // namespace

void run_capture_listener(std::string db_path, std::uint16_t port) {
  auto fd = bind_capture_socket(port);
  if (!fd) {
    std::fprintf(stderr, "capture server bind failed: %s\n", fd.error().c_str());
    return;
  }
  accept_forever(*fd, CaptureConfig{std::move(db_path), port, {}});
}

void spawn_capture_listener(std::string db_path, std::uint16_t port) {
  std::thread(run_capture_listener, std::move(db_path), port).detach();
}

Result<std::uint16_t> start_capture_listener(CaptureConfig config) {
  auto fd = bind_capture_socket(config.port);
  if (!fd) return fail(fd.error());
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  if (::getsockname(*fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    const int error = errno;
    ::close(*fd);
    return fail(platform::os_error(error));
  }
  config.port = ntohs(bound.sin_port);
  const std::uint16_t port = config.port;
  std::thread([fd = *fd, config = std::move(config)] { accept_forever(fd, config); }).detach();
  return port;
}

}  // namespace brevlin::capture
