#pragma once
// The loopback HTTP server of the command-line companion: one listener thread, one
// short-lived thread per connection, one request per connection, all joined when it stops.
// The server keeps no state between requests; what persists is in the database and the
// pending-command file ("{HOME}/Documents/brevlin/.cli-pending"). No thread here takes the
// DbPath lock.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/result.h"

namespace brevlin::capture {

inline constexpr std::uint16_t kCapturePort = 45123;

// What one listener hands each of its connections (every connection gets its own copy).
struct CaptureConfig {
  std::string db_path;
  // The port the Host header may name ("127.0.0.1:<port>", "localhost:<port>", or either
  // name without a port); the bound port, always kCapturePort in the application.
  std::uint16_t port = kCapturePort;
  // Pages allowed besides the shell's own: the test harness adds the page it serves.
  std::vector<std::string> extra_origins;
};

class ConnectionThreads;

// A running capture server: its listening socket, the listener thread and one thread per
// connection. stop() (or the destructor) ends all of them and waits for each, so no thread of
// the server uses SQLite once it returns.
class CaptureServer {
 public:
  // Binds 127.0.0.1:config.port on the calling thread (port 0: an ephemeral port, which then
  // becomes the config's port) and starts the listener thread. Fails with the bind's text.
  static Result<std::unique_ptr<CaptureServer>> start(CaptureConfig config);
  ~CaptureServer();
  CaptureServer(const CaptureServer&) = delete;
  CaptureServer& operator=(const CaptureServer&) = delete;

  std::uint16_t port() const { return port_; }
  // Closes the listener, wakes every connection still reading (it is answered with what it has
  // sent) and joins all threads. Any thread but the server's own; a second call does nothing.
  void stop();

 private:
  CaptureServer(int listen_fd, int wake_fd, CaptureConfig config);
  void accept_until_stopped();

  int listen_fd_;
  int wake_fd_;  // an eventfd: readable once stop() has been called
  std::uint16_t port_;
  CaptureConfig config_;
  std::unique_ptr<ConnectionThreads> connections_;
  std::thread listener_;
};

// The application's server on `port`, serving the database at `db_path`. A failed bind writes
// "capture server bind failed: <reason>" and a line feed to standard error and returns
// nothing: the application runs on without the server, and nothing retries.
std::unique_ptr<CaptureServer> start_capture_server(std::string db_path, std::uint16_t port = kCapturePort);

// Reads one request from the accepted socket, applies the Origin, request-line, Host and
// OPTIONS checks in that order, answers through a route or an error reply, and ends the
// exchange gracefully (write side shut, what the client still sends read and dropped for a
// moment), so the reply is never lost to a reset. The caller closes the socket. Runs on the
// connection's own thread.
void serve_capture_connection(int fd, const CaptureConfig& config);

}  // namespace brevlin::capture
