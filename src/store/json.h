#pragma once
// One JSON value type for the whole native side. nlohmann's default object is a std::map, so
// serialised objects list their keys in byte-wise ascending order, as every stored record must.
#include <nlohmann/json.hpp>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace brevlin {

using Json = nlohmann::json;

// The deepest nesting of arrays and objects a JSON text may have. Every text the native side
// reads comes from outside (the page, the companion, a file, a stored row), and the writer,
// copies and comparisons recurse once per level: a text nested 100,000 deep would overflow
// the stack. No record the UI writes comes near this.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Parses JSON text. A failure carries the reader's message followed by
// " at line L column C" (1-based), the form every command reports to the UI. A text nested
// deeper than kMaxJsonDepth is refused, before anything is built, with
// "JSON nested deeper than 256 levels" and the position of the first bracket too many.
Result<Json> parse_json(std::string_view text);

// The same for readers that treat every unusable text alike (a stored row, a file): the
// discarded value (is_discarded()) for text that does not parse or is nested too deeply.
Json parse_json_or_discarded(std::string_view text);

// Compact JSON text with sorted keys. Invalid UTF-8 in strings is replaced, never thrown.
std::string to_json_text(const Json& value);

}  // namespace brevlin
