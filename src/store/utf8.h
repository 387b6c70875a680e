#pragma once
// UTF-8 characters as every reader of text here accepts them: the shortest form only, no
// surrogate and nothing past U+10FFFF, as the general JSON reader and the page's decoder hold.
#include <cstddef>
#include <optional>
#include <string_view>

namespace brevlin {

struct Utf8Char {
  char32_t code_point;
  std::size_t length;  // in bytes, 1 to 4
};

// The well-formed character at the start of `bytes` (not empty), or nothing: a cut sequence,
// a stray continuation byte, an overlong form or a surrogate. Inline: readers call it for
// every character past ASCII in megabytes of text.
inline std::optional<Utf8Char> utf8_char_at(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return Utf8Char{lead, 1};
  std::size_t length = 0;
  char32_t code_point = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code_point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code_point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code_point = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (bytes.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code_point < kLeast[length] || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  return Utf8Char{code_point, length};
}

}  // namespace brevlin
