#include "shell/asset_server.h"

#include <array>

#include "shell/brotli.h"

namespace brevlin::shell {
namespace {

std::string_view extension_of(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

AssetResponse plain(int status, std::string body) {
  return AssetResponse{status, "text/plain; charset=utf-8", std::move(body), {}};
}

}  // namespace

std::string mime_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {"html", "text/html"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"css", "text/css"},
      {"json", "application/json"},
      {"map", "application/json"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"ico", "image/x-icon"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"txt", "text/plain"},
  }};
  const std::string_view ext = extension_of(path);
  for (const auto& [known, type] : kTypes) {
    if (ext == known) return std::string(type);
  }
  return "application/octet-stream";
}

std::string policy_for_page(const AppContext& context, const std::string& page_path) {
  std::string policy = context.content_security_policy + "; script-src 'self'";
  for (const auto& hash : context.assets.global_script_hashes) policy += " " + hash;
  const auto page = context.assets.page_script_hashes.find(page_path);
  if (page != context.assets.page_script_hashes.end()) {
    for (const auto& hash : page->second) policy += " " + hash;
  }
  return policy;
}

AssetResponse serve_asset(const AppContext& context, std::string_view path) {
  const std::string key = path.empty() || path == "/" ? std::string("/index.html") : std::string(path);
  for (const auto& asset : context.assets.assets) {
    if (asset.path != key) continue;
    auto body = brotli_decompress(asset.brotli, asset.raw_size);
    if (!body) return plain(500, "damaged asset " + key);
    AssetResponse response{200, mime_type_for(key), std::move(*body), {}};
    if (extension_of(key) == "html") {
      response.headers.emplace_back("Content-Security-Policy", policy_for_page(context, key));
    }
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return response;
  }
  return plain(404, "not found: " + key);
}

}  // namespace brevlin::shell
