#include "shell/download_names.h"

#include <filesystem>
#include <system_error>

namespace brevlin::shell {

std::string download_folder(const char* desktop_folder, const std::string& home) {
  if (desktop_folder != nullptr && *desktop_folder != '\0') return desktop_folder;
  return home + "/Downloads";
}

std::string download_file_name(std::string_view suggested) {
  const auto slash = suggested.find_last_of('/');
  const std::string_view last = slash == std::string_view::npos ? suggested : suggested.substr(slash + 1);
  if (last.empty() || last == "." || last == "..") return "download";
  return std::string(last);
}

std::string free_file_name(const std::string& name, const std::function<bool(const std::string&)>& taken) {
  if (!taken(name)) return name;
  const auto dot = name.rfind('.');
  const bool has_extension = dot != std::string::npos && dot > 0;
  const std::string stem = has_extension ? name.substr(0, dot) : name;
  const std::string extension = has_extension ? name.substr(dot) : std::string();
  for (unsigned long n = 1;; ++n) {
    std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
    if (!taken(candidate)) return candidate;
  }
}

std::string FileClaims::claim(const std::string& folder, const std::string& name) {
  const auto path_of = [&folder](const std::string& candidate) { return (std::filesystem::path(folder) / candidate).string(); };
  const std::string path = path_of(free_file_name(name, [&](const std::string& candidate) {
    const std::string at = path_of(candidate);
    std::error_code ec;
    return claimed_.contains(at) ||
           std::filesystem::symlink_status(at, ec).type() != std::filesystem::file_type::not_found;
  }));
  claimed_.insert(path);
  return path;
}

std::string shown_path(const std::string& path, std::string_view home) {
  while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
  if (home.empty() || home == "/") return path;
  if (path.size() > home.size() + 1 && path.starts_with(home) && path[home.size()] == '/') {
    return "~" + path.substr(home.size());
  }
  return path;
}

}  // namespace brevlin::shell
