#include "capture/origins.h"

#include <algorithm>
#include <array>

namespace brevlin::capture {
namespace {

// The origin under which the GTK shell serves the embedded UI.
constexpr std::array<std::string_view, 1> kShellOrigins = {"brevlin://app"};

// The dev server of a development build, under both loopback names and both usual ports.
constexpr std::array<std::string_view, 4> kDevelopmentOrigins = {"http://localhost:5173", "http://localhost:1420",
                                                                 "http://127.0.0.1:5173", "http://127.0.0.1:1420"};

bool listed(const auto& list, std::string_view origin) {
  return std::find(list.begin(), list.end(), origin) != list.end();
}

}  // namespace

bool is_allowed_origin(std::string_view origin, bool development) {
  return listed(kShellOrigins, origin) || (development && listed(kDevelopmentOrigins, origin));
}

std::string cors_block(std::string_view origin) {
  std::string block = "Access-Control-Allow-Origin: ";
  block.append(origin);
  block.append(
      "\r\nVary: Origin\r\nAccess-Control-Allow-Headers: *\r\nAccess-Control-Allow-Methods: GET, POST, OPTIONS\r\n");
  return block;
}

}  // namespace brevlin::capture
