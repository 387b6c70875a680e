#pragma once
// One JSON value type for the whole native side. nlohmann's default object is a std::map, so
// serialised objects list their keys in byte-wise ascending order, as every stored record must.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "store/result.h"

namespace brevlin {

using Json = nlohmann::json;

// Parses JSON text. A failure carries the reader's message followed by
// " at line L column C" (1-based), the form every command reports to the UI.
Result<Json> parse_json(std::string_view text);

// Compact JSON text with sorted keys. Invalid UTF-8 in strings is replaced, never thrown.
std::string to_json_text(const Json& value);

}  // namespace brevlin
