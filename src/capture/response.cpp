#include "capture/response.h"

#include <sys/socket.h>

#include <cerrno>
#include <string>

#include "platform/os_error.h"

namespace brevlin::capture {

Status write_json_response(std::string_view cors, int fd, std::string_view status, std::string_view body) {
  std::string reply = "HTTP/1.1 ";
  reply.append(status);
  reply.append("\r\nContent-Type: application/json\r\n");
  reply.append(cors);
  reply.append("Content-Length: ");
  reply.append(std::to_string(body.size()));
  reply.append("\r\nConnection: close\r\n\r\n");
  reply.append(body);

  std::size_t done = 0;
  while (done < reply.size()) {
    // MSG_NOSIGNAL: a client that hung up must not end the whole application with SIGPIPE.
    const ssize_t n = ::send(fd, reply.data() + done, reply.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(platform::os_error(errno));
    if (n == 0) return fail("write accepted no bytes");
    done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace brevlin::capture
