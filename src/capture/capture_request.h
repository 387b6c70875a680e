#pragma once
// What a route of the capture server receives, and the reply helper every route uses.
#include <string>
#include <string_view>

#include "capture/response.h"

namespace brevlin::capture {

inline constexpr std::string_view kStatusOk = "200 OK";
inline constexpr std::string_view kStatusBadRequest = "400 Bad Request";
inline constexpr std::string_view kStatusUnauthorized = "401 Unauthorized";
inline constexpr std::string_view kStatusForbidden = "403 Forbidden";
inline constexpr std::string_view kStatusNotFound = "404 Not Found";
inline constexpr std::string_view kStatusServerError = "500 Internal Server Error";

struct CaptureRequest {
  std::string method;
  std::string path;     // without the query
  std::string body;     // after the first blank line
  std::string cors;     // empty, or the lines echoing an allowed Origin
  int fd = -1;          // the connection's socket, owned by its connection thread
  std::string db_path;  // the connection's own copy
};

// One reply with the request's CORS block; a peer that has gone is not an error here.
inline void reply(const CaptureRequest& request, std::string_view status, std::string_view body) {
  write_json_response(request.cors, request.fd, status, body).ok();
}

}  // namespace brevlin::capture
