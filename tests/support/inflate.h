#pragma once
// Reads back what deflate_large_text made, as the page's DecompressionStream would.
#include <optional>
#include <string>
#include <string_view>

namespace brevlin::testing {

// The text raw DEFLATE `bytes` hold; nothing when they are not one whole stream of at most
// `max_size` bytes.
std::optional<std::string> inflate_raw(std::string_view bytes, std::size_t max_size);

}  // namespace brevlin::testing
