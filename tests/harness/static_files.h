#pragma once
// Files of the UI's build folder, served from the harness's own origin.
#include <optional>
#include <string>

namespace brevlin::harness {

struct StaticFile {
  std::string content_type;
  std::string body;
};

// The file that `path` ("/" means "/index.html") names inside `root`; nothing when it is not
// a regular file there or the path tries to leave the folder ("..", NUL).
std::optional<StaticFile> read_static_file(const std::string& root, const std::string& path);

std::string content_type_for(const std::string& path);

}  // namespace brevlin::harness
