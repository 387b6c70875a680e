#pragma once
#include <filesystem>
#include <string>

namespace brevlin::testing {

// The whole file as bytes; empty when it cannot be read.
std::string file_text(const std::filesystem::path& path);

}  // namespace brevlin::testing
