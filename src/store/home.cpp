#include "store/home.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "store/utf8.h"

namespace brevlin {

bool is_valid_utf8(const std::string& text) {
  const std::string_view bytes(text);
  for (std::size_t at = 0; at < bytes.size();) {
    const auto character = utf8_char_at(bytes.substr(at));
    if (!character) return false;
    at += character->length;
  }
  return true;
}

std::string home_dir() {
  const char* home = std::getenv("HOME");
  if (home == nullptr) return ".";
  std::string value(home);
  return is_valid_utf8(value) ? value : ".";
}

std::string brevlin_dir() { return home_dir() + "/Documents/brevlin"; }
std::string database_path() { return brevlin_dir() + "/timesheet.db"; }
std::string secrets_path() { return brevlin_dir() + "/.secrets.json"; }

std::string database_folder(const std::string& db_path) {
  std::string folder = std::filesystem::path(db_path).parent_path().string();
  if (folder.empty() || !is_valid_utf8(folder)) return std::string(".");
  return folder;
}

}  // namespace brevlin
