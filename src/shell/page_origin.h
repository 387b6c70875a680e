#pragma once
#include <string_view>

namespace brevlin::shell {

// True when `uri` belongs to `origin` ("scheme://host[:port]"): "brevlin://app" admits
// "brevlin://app/index.html" but neither "brevlin://app.evil" nor "brevlin://apple". An empty
// origin admits nothing.
inline bool is_within_origin(std::string_view origin, std::string_view uri) {
  if (origin.empty() || uri.substr(0, origin.size()) != origin) return false;
  return uri.size() == origin.size() || uri[origin.size()] == '/';
}

}  // namespace brevlin::shell
