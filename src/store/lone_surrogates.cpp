#include "store/lone_surrogates.h"

namespace brevlin {
namespace {

// The code unit of the "\uXXXX" escape at `at`, or -1 when there is none.
int escaped_unit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

bool is_high(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::optional<std::string> with_lone_surrogates_replaced(std::string_view text) {
  std::string out;
  std::size_t copied = 0;  // text before this offset is in `out` already
  bool replaced = false;
  for (std::size_t i = text.find('\\'); i != std::string_view::npos; i = text.find('\\', i)) {
    const int unit = escaped_unit(text, i);
    if (is_high(unit) && is_low(escaped_unit(text, i + 6))) {
      i += 12;
      continue;
    }
    if (!is_high(unit) && !is_low(unit)) {
      i += 2;  // any other escape, "\\" included
      continue;
    }
    out.append(text.substr(copied, i - copied));
    out += "\\ufffd";
    i += 6;
    copied = i;
    replaced = true;
  }
  if (!replaced) return std::nullopt;
  out.append(text.substr(copied));
  return out;
}

Result<Json> parse_page_json(std::string_view text) {
  auto parsed = parse_json(text);
  if (parsed) return parsed;
  if (auto replaced = with_lone_surrogates_replaced(text)) return parse_json(*replaced);
  return parsed;
}

}  // namespace brevlin
