#include <array>
#include <string_view>

#include "capture/routes.h"

namespace brevlin::capture {
namespace {

struct Route {
  std::string_view method;
  std::string_view path;
  void (*handle)(const CaptureRequest&);
};

constexpr std::array<Route, 7> kRoutes = {{
    {"GET", "/ping", route_ping},
    {"GET", "/status", route_status},
    {"GET", "/projects", route_projects},
    {"POST", "/cli/log", route_cli_log},
    {"POST", "/cli/start", route_cli_start},
    {"POST", "/cli/stop", route_cli_stop},
    {"GET", "/cli/poll", route_cli_poll},
}};

}  // namespace

void dispatch_capture_route(const CaptureRequest& request) {
  for (const Route& route : kRoutes) {
    if (route.method == request.method && route.path == request.path) {
      route.handle(request);
      return;
    }
  }
  reply(request, kStatusNotFound, R"({"error":"not found"})");
}

}  // namespace brevlin::capture
