#include "store/json.h"

#include <algorithm>

namespace brevlin {
namespace {

// nlohmann prefixes its messages with "[json.exception.parse_error.101] parse error at line
// 1, column 2: "; the UI wants only the reason, with the position in our own words.
std::string reason_of(const std::string& what) {
  const auto colon = what.find(": ");
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

Result<Json> parse_json(std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    const std::size_t at = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
    const std::string_view before = text.substr(0, at);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t last_nl = before.rfind('\n');
    const std::size_t column = last_nl == std::string_view::npos ? at + 1 : at - last_nl;
    return fail(reason_of(e.what()) + " at line " + std::to_string(line) + " column " + std::to_string(column));
  }
}

std::string to_json_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace brevlin
