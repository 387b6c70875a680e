#pragma once
// The UI's build output compiled into the program: every dist/ file Brotli-compressed, plus
// the SHA-256 hashes of the scripts that the page's content security policy admits.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace brevlin::shell {

struct EmbeddedAsset {
  std::string path;           // request path, e.g. "/index.html", "/assets/index-abc.js"
  std::string_view brotli;    // compressed bytes; static storage (or the test's own)
  std::size_t raw_size = 0;   // size once decompressed
};

struct AssetRecord {
  std::vector<EmbeddedAsset> assets;
  // Policy sources ("'sha256-<Base64>'") admitted on every page: the UI's script assets.
  std::vector<std::string> global_script_hashes;
  // Policy sources admitted only on one HTML page: the page's inline scripts.
  std::map<std::string, std::vector<std::string>> page_script_hashes;
  // The application icon (PNG bytes), the source of the window and tray icons.
  std::string_view icon_png;
};

// Generated at build time from dist/ and icons/icon.png (see cmake/Shell.cmake).
AssetRecord embedded_asset_record();

}  // namespace brevlin::shell
