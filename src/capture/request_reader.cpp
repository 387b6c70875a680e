#include "capture/request_reader.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>

#include "capture/http_request.h"
#include "capture/text.h"

namespace brevlin::capture {
namespace {

constexpr std::size_t kChunk = 4096;
constexpr time_t kReceiveTimeoutSec = 5;

// True once the blank line and as much body as announced have arrived.
bool complete(const std::string& buffer) {
  const std::string text = decode_utf8_lossy(buffer);
  const std::size_t blank = text.find("\r\n\r\n");
  if (blank == std::string::npos) return false;
  const std::size_t length = announced_content_length(text.substr(0, blank));
  // Written so that a huge announced length cannot overflow the sum.
  return blank + 4 <= buffer.size() && buffer.size() - (blank + 4) >= length;
}

}  // namespace

std::string read_capture_request(int fd) {
  timeval timeout{};
  timeout.tv_sec = kReceiveTimeoutSec;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);  // failure: wait longer

  std::string buffer;
  char chunk[kChunk];
  for (;;) {
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    buffer.append(chunk, static_cast<std::size_t>(n));
    if (buffer.size() > kRequestCap || complete(buffer)) break;
  }
  return decode_utf8_lossy(buffer);
}

}  // namespace brevlin::capture
