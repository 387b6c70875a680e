#pragma once
// Reading one request from an accepted socket.
#include <cstddef>
#include <string>

namespace brevlin::capture {

// Once the buffer holds more than this, the request is handled with what has arrived.
inline constexpr std::size_t kRequestCap = 65536;

// Receives (4 KiB at a time, each receive waiting at most 5 s) until the peer closes, a
// receive fails or times out, the buffer passes kRequestCap, or the head and the announced
// body have arrived. Returns the bytes decoded as lossy UTF-8. Connection thread only.
std::string read_capture_request(int fd);

}  // namespace brevlin::capture
