#pragma once
// The loopback HTTP server of the command-line companion: one listener thread, one
// short-lived thread per connection, one request per connection. The server keeps no state
// between requests; what persists is in the database and the pending-command file
// ("{HOME}/Documents/brevlin/.cli-pending"). No thread here takes the DbPath lock.
#include <cstdint>
#include <string>
#include <vector>

#include "store/result.h"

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

// Starts a detached thread running run_capture_listener and returns at once. The shell's
// setup step calls it once, with a copy of the database path.
void spawn_capture_listener(std::string db_path, std::uint16_t port = kCapturePort);

// Binds 127.0.0.1:port and accepts forever. Returns only after a failed bind, having written
// "capture server bind failed: <reason>" and a line feed to standard error.
void run_capture_listener(std::string db_path, std::uint16_t port);

// Binds on the calling thread (port 0: an ephemeral port, which then becomes the config's
// port) and accepts on a detached thread; returns the bound port or the bind failure's text.
// For tests and the test harness.
Result<std::uint16_t> start_capture_listener(CaptureConfig config);

// Reads one request from the accepted socket, applies the Origin, request-line, Host and
// OPTIONS checks in that order, answers through a route or an error reply, and closes the
// socket. Runs on the connection's own thread.
void serve_capture_connection(int fd, CaptureConfig config);

}  // namespace brevlin::capture
