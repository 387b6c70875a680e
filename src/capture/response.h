#pragma once
// The one reply format of the capture server.
#include <string_view>

#include "base/result.h"

namespace brevlin::capture {

// Writes "HTTP/1.1 {status}\r\nContent-Type: application/json\r\n{cors}Content-Length: {n}\r\n
// Connection: close\r\n\r\n{body}" to the socket. Partial writes go on, EINTR is repeated;
// a peer that has gone gives an error (never SIGPIPE), which callers may ignore.
Status write_json_response(std::string_view cors, int fd, std::string_view status, std::string_view body);

}  // namespace brevlin::capture
