#include "shell/script_hashes.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>

namespace brevlin::shell {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// True when the attribute list of an opening tag names `src` as an attribute (not merely
// as part of a value such as data-src or a quoted text).
bool has_src_attribute(std::string_view attributes) {
  std::size_t i = 0;
  while (i < attributes.size()) {
    while (i < attributes.size() && (std::isspace(static_cast<unsigned char>(attributes[i])) || attributes[i] == '/')) ++i;
    std::size_t name_start = i;
    while (i < attributes.size() && !std::isspace(static_cast<unsigned char>(attributes[i])) && attributes[i] != '=' &&
           attributes[i] != '/')
      ++i;
    const std::string name = lower(attributes.substr(name_start, i - name_start));
    while (i < attributes.size() && std::isspace(static_cast<unsigned char>(attributes[i]))) ++i;
    if (i < attributes.size() && attributes[i] == '=') {
      ++i;
      while (i < attributes.size() && std::isspace(static_cast<unsigned char>(attributes[i]))) ++i;
      if (i < attributes.size() && (attributes[i] == '"' || attributes[i] == '\'')) {
        const char quote = attributes[i++];
        while (i < attributes.size() && attributes[i] != quote) ++i;
        ++i;
      } else {
        while (i < attributes.size() && !std::isspace(static_cast<unsigned char>(attributes[i]))) ++i;
      }
    }
    if (name == "src") return true;
    if (name.empty() && name_start == i) ++i;
  }
  return false;
}

}  // namespace

std::vector<std::string> inline_scripts(std::string_view html) {
  const std::string lowered = lower(html);
  std::vector<std::string> scripts;
  std::size_t pos = 0;
  while ((pos = lowered.find("<script", pos)) != std::string::npos) {
    const std::size_t after_name = pos + 7;
    if (after_name < lowered.size() && !std::isspace(static_cast<unsigned char>(lowered[after_name])) &&
        lowered[after_name] != '>' && lowered[after_name] != '/') {
      pos = after_name;
      continue;
    }
    // The tag ends at the first '>' outside quotes.
    std::size_t end = after_name;
    char quote = 0;
    while (end < html.size() && (quote != 0 || html[end] != '>')) {
      if (quote == 0 && (html[end] == '"' || html[end] == '\'')) quote = html[end];
      else if (quote != 0 && html[end] == quote) quote = 0;
      ++end;
    }
    if (end >= html.size()) break;
    const std::size_t body_start = end + 1;
    const std::size_t close = lowered.find("</script", body_start);
    if (close == std::string::npos) break;
    if (!has_src_attribute(html.substr(after_name, end - after_name))) {
      scripts.emplace_back(html.substr(body_start, close - body_start));
    }
    pos = close + 8;
  }
  return scripts;
}

std::string base64_encode(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

bool base64_decode(std::string_view text, std::string& out) {
  out.clear();
  if (text.size() % 4 != 0) return false;
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '=') {
      if (i + 2 < text.size()) return false;
      ++padding;
    } else if (padding != 0 || kAlphabet.find(c) == std::string_view::npos) {
      return false;
    }
  }
  out.resize(text.size() / 4 * 3);
  const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (written < 0) {
    out.clear();
    return false;
  }
  out.resize(static_cast<std::size_t>(written) - padding);
  return true;
}

std::string csp_script_hash(std::string_view text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  return "'sha256-" + base64_encode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest)) + "'";
}

}  // namespace brevlin::shell
