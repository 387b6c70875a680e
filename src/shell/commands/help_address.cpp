#include "shell/commands/help_address.h"

#include <filesystem>

namespace brevlin {
namespace {

bool is_topic_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

std::string percent_encode_path(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    const bool plain = is_topic_char(c) || c == '/' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0f]);
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> clean_help_topic(std::string_view topic) {
  std::string cleaned;
  for (unsigned char c : topic) {
    if (is_topic_char(c)) cleaned.push_back(static_cast<char>(c));
  }
  if (cleaned.empty()) return std::nullopt;
  return cleaned;
}

std::string help_page_address(const std::string& base, const std::string& cleaned_topic) {
  const bool local = base.rfind("file:", 0) == 0;
  return base + "/help/" + cleaned_topic + (local ? ".html" : "");
}

std::string installed_help_base(const std::string& executable_path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path folder = fs::absolute(fs::path(executable_path), error).parent_path();
  const fs::path installed = (folder.parent_path() / "share" / "brevlin").lexically_normal();
  const fs::path built = folder / "share" / "brevlin";
  const bool from_build = !fs::is_directory(installed / "help", error) && fs::is_directory(built / "help", error);
  return "file://" + percent_encode_path((from_build ? built : installed).string());
}

std::string help_base(std::string_view build_address, const std::string& executable_path) {
  if (build_address.rfind("https://", 0) == 0) return std::string(build_address);
  return installed_help_base(executable_path);
}

}  // namespace brevlin
