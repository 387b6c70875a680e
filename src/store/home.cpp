#include "store/home.h"

#include <cstdlib>
#include <filesystem>

namespace brevlin {

bool is_valid_utf8(const std::string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    int extra = 0;
    unsigned int cp = 0;
    if (c < 0x80) {
      ++p;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (end - p <= extra) return false;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    const unsigned int min[] = {0, 0x80, 0x800, 0x10000};
    if (cp < min[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    p += extra + 1;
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
