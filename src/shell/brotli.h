#pragma once
// Brotli for the embedded assets: compressed once by the build, decompressed per request.
#include <optional>
#include <string>
#include <string_view>

namespace brevlin::shell {

// Best compression (quality 11); used by the asset generator.
std::string brotli_compress(std::string_view raw);

// Nothing when the data is not a complete Brotli stream or does not decompress to exactly
// `expected_size` bytes.
std::optional<std::string> brotli_decompress(std::string_view compressed, std::size_t expected_size);

}  // namespace brevlin::shell
