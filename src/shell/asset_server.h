#pragma once
// Answers a request for the custom scheme from the embedded assets: decompressed body, MIME
// type and, for pages, the content security policy completed with the admitted script hashes.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/app_context.h"

namespace brevlin::shell {

struct AssetResponse {
  int status = 200;
  std::string mime;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// The bare MIME type for a request path, by its extension ("application/octet-stream" for
// others). Bare, because WebKit compares a custom scheme's content type whole: with a
// charset parameter a stylesheet would not count as text/css.
std::string mime_type_for(std::string_view path);

// The page's policy: the context's policy plus "script-src 'self'" and the hashes admitted
// on `page_path` (the global ones, then the page's own).
std::string policy_for_page(const AppContext& context, const std::string& page_path);

// Any thread (reads the context only). "" and "/" mean "/index.html"; an unknown path is
// answered 404; an asset that fails to decompress 500.
AssetResponse serve_asset(const AppContext& context, std::string_view path);

}  // namespace brevlin::shell
