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

// The other reader errors carry only their id in front: "[json.exception.out_of_range.406] ".
std::string without_id(const std::string& what) {
  const auto end = what.find("] ");
  return what.rfind("[json.exception.", 0) == 0 && end != std::string::npos ? what.substr(end + 2) : what;
}

// " at line L column C" (1-based) for the reader's count of bytes read when it gave up.
std::string position_text(std::string_view text, std::size_t bytes_read) {
  const std::size_t at = std::min<std::size_t>(bytes_read == 0 ? 0 : bytes_read - 1, text.size());
  const std::string_view before = text.substr(0, at);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t last_nl = before.rfind('\n');
  const std::size_t column = last_nl == std::string_view::npos ? at + 1 : at - last_nl;
  return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

// Walks the text without building anything, to learn where the reader gives up. The reader
// hands that position to a SAX handler only for errors it does not throw as parse errors
// (a number beyond a double's range).
class ErrorPosition final : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    position_ = position;
    return false;
  }

  static std::size_t of(std::string_view text) {
    ErrorPosition finder;
    finder.position_ = text.size();
    Json::sax_parse(text.begin(), text.end(), &finder);
    return finder.position_;
  }

 private:
  std::size_t position_ = 0;
};

// The offset of the first opening bracket that goes deeper than kMaxJsonDepth, or npos.
// Brackets inside strings do not count; the text need not be valid JSON.
std::size_t too_deep_at(std::string_view text) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::string_view::npos;
}

}  // namespace

Result<Json> parse_json(std::string_view text) {
  if (const std::size_t at = too_deep_at(text); at != std::string_view::npos) {
    return fail("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels" + position_text(text, at + 1));
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    return fail(reason_of(e.what()) + position_text(text, e.byte));
  } catch (const Json::exception& e) {
    return fail(without_id(e.what()) + position_text(text, ErrorPosition::of(text)));
  }
}

Json parse_json_or_discarded(std::string_view text) {
  if (too_deep_at(text) != std::string_view::npos) return Json(Json::value_t::discarded);
  return Json::parse(text.begin(), text.end(), nullptr, false);
}

std::string to_json_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace brevlin
