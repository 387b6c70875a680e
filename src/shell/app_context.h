#pragma once
// The application's generated context: identity, the one window, the page's content
// security policy, the updater's settings, the page-callable shell facilities and the
// embedded UI. Built once at start-up, read-only afterwards (any thread may read it).
#include <set>
#include <string>

#include "shell/assets.h"

namespace brevlin::shell {

struct WindowConfig {
  std::string label;
  std::string url;  // the page the window opens
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
};

struct UpdaterConfig {
  std::string endpoint;  // HTTPS URL of the update manifest; empty when the build names none
  std::string pubkey;    // Base64 of the two-line minisign public-key file; empty when none
};

struct AppContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string origin;  // scheme://host the window's page is served from
  bool dev_build = false;
  WindowConfig window;
  // The policy without its script sources; the asset server completes it per page.
  std::string content_security_policy;
  UpdaterConfig updater;
  // Calls of the shell's own facilities the page of window `window.label` may make through
  // the bridge, besides the program's commands.
  std::set<std::string> page_facilities;
  AssetRecord assets;
};

inline constexpr const char* kAssetScheme = "brevlin";
inline constexpr const char* kAssetOrigin = "brevlin://app";
inline constexpr const char* kDevUrl = "http://localhost:5173/";
inline constexpr const char* kDevOrigin = "http://localhost:5173";
inline constexpr int kCapturePort = 45123;

// Cannot fail; takes the record whole.
AppContext build_app_context(AssetRecord record);

}  // namespace brevlin::shell
