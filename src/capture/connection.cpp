#include <unistd.h>

#include <algorithm>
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

void serve_capture_connection(int fd, CaptureConfig config) {
  try {
    answer(fd, config);
  } catch (const std::exception&) {
    // An unexpected failure ends this request without a reply, never the application.
  }
  ::close(fd);
}

}  // namespace brevlin::capture
