#pragma once
// The update manifest served at the update endpoint, and the version order it is read by.
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace brevlin::shell {

struct UpdateManifest {
  std::string version;    // "1.2.3", optionally "v1.2.3" or with a "-pre" suffix
  std::string notes;      // optional
  std::string pub_date;   // optional, RFC 3339
  std::string url;        // HTTPS address of the new executable
  std::string signature;  // Base64 of the package's minisign signature file
};

// Fails with "invalid update manifest: ..." on text that is not the manifest.
Result<UpdateManifest> parse_update_manifest(std::string_view text);

// <0, 0, >0 like strcmp; nothing when either is not a version.
std::optional<int> compare_versions(std::string_view a, std::string_view b);

}  // namespace brevlin::shell
