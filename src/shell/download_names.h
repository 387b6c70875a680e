#pragma once
// Where a file the page downloads is written: the desktop's download folder, under a name no
// file there has yet, and how the page names the place to the user. The functions are plain
// functions over text, for any thread; FileClaims is for one thread at a time.
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace brevlin::shell {

// The desktop's download folder when it names one (null or empty when it does not), else
// "{home}/Downloads".
std::string download_folder(const char* desktop_folder, const std::string& home);

// The name a suggested file name gives inside the folder: its last path component, so no name
// reaches outside the folder; "download" when that is empty, "." or "..".
std::string download_file_name(std::string_view suggested);

// `name` when `taken` says it is free, else the first free one of "stem (1).ext",
// "stem (2).ext", ..., the extension being what follows the last dot that does not start the
// name. `taken` is called with candidate names only, never with paths.
std::string free_file_name(const std::string& name, const std::function<bool(const std::string&)>& taken);

// The files chosen for downloads that have not written them yet: WebKit writes a download's
// file only when it ends, so two downloads of one name running at once would otherwise both
// choose it.
class FileClaims {
 public:
  // The path in `folder` of the free_file_name of `name` that neither an entry of the folder
  // (a dangling link too) nor a claim has; claimed until released.
  std::string claim(const std::string& folder, const std::string& name);
  void release(const std::string& path) { claimed_.erase(path); }

 private:
  std::set<std::string> claimed_;
};

// `path` as the user knows it: inside `home` (not "/" itself), written from "~/".
std::string shown_path(const std::string& path, std::string_view home);

}  // namespace brevlin::shell
