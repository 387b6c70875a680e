#include "backup/object_store.h"

#include <algorithm>
#include <cctype>

namespace brevlin::backup {
namespace {

bool is_lower_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool is_region(const std::string& text) {
  if (text.empty() || text.size() > 63 || text.front() == '-' || text.back() == '-') return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return is_lower_or_digit(c) || c == '-'; });
}

bool looks_like_ipv4(const std::string& text) {
  int dots = 0;
  for (char c : text) {
    if (c == '.') ++dots;
    else if (c < '0' || c > '9') return false;
  }
  return dots == 3;
}

// S3's general-purpose bucket rules: 3 to 63 characters of lower-case letters, digits, dots
// and hyphens, beginning and ending with a letter or digit, no two dots in a row, not an IP
// address, none of the reserved prefixes and suffixes.
bool is_bucket(const std::string& name) {
  if (name.size() < 3 || name.size() > 63) return false;
  if (!is_lower_or_digit(name.front()) || !is_lower_or_digit(name.back())) return false;
  if (!std::all_of(name.begin(), name.end(), [](char c) { return is_lower_or_digit(c) || c == '.' || c == '-'; })) {
    return false;
  }
  if (name.find("..") != std::string::npos || looks_like_ipv4(name)) return false;
  const auto starts = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
  const auto ends = [&](const std::string& suffix) {
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  return !starts("xn--") && !starts("sthree-") && !ends("-s3alias") && !ends("--ol-s3");
}

bool is_key(const std::string& key) {
  if (key.empty() || key.size() > 1024 || key.front() == '/') return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
  });
}

}  // namespace

bool is_r2_account_id(const std::string& account) {
  return account.size() == 32 &&
         std::all_of(account.begin(), account.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

Result<ObjectStoreEndpoint> resolve_endpoint(const std::string& account, const std::string& bucket,
                                             const std::string& key) {
  if (!is_bucket(bucket)) {
    return fail("Bucket name \"" + bucket +
                "\" is not a valid bucket name: use 3 to 63 lower-case letters, digits, dots or hyphens, beginning "
                "and ending with a letter or digit");
  }
  if (!is_key(key)) return fail("Object key \"" + key + "\" may hold only letters, digits, - . _ ~ and /");
  ObjectStoreEndpoint endpoint;
  if (is_r2_account_id(account)) {
    endpoint.host = account + ".r2.cloudflarestorage.com";
    endpoint.region = "auto";
  } else {
    if (!is_region(account)) {
      return fail("Account ID / region \"" + account +
                  "\" is neither a 32-digit Cloudflare account id nor an S3 region (lower-case letters, digits and "
                  "hyphens)");
    }
    endpoint.host = "s3." + account + ".amazonaws.com";
    endpoint.region = account;
  }
  endpoint.base_url = "https://" + endpoint.host;
  return endpoint;
}

Status check_key_id(const std::string& key_id) {
  const bool clean = std::all_of(key_id.begin(), key_id.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u != 0x7F && c != ',' && c != '/';
  });
  if (!clean) return fail("Access Key ID may not hold blanks, commas, slashes or control characters");
  return {};
}

}  // namespace brevlin::backup
