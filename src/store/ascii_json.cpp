#include "store/ascii_json.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace brevlin {
namespace {

// Where the first byte past ASCII at or after `from` is, or the text's end.
std::size_t next_non_ascii(std::string_view text, std::size_t from) {
  while (from < text.size() && static_cast<unsigned char>(text[from]) < 0x80) ++from;
  return from;
}

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// The well-formed UTF-8 sequence at the start of `bytes` (no overlong form, surrogate or
// code point past U+10FFFF), or nothing.
std::optional<Decoded> decode_sequence(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code_point = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code_point = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code_point = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (bytes.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  if (code_point < least || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) return std::nullopt;
  return Decoded{code_point, length};
}

void append_escape(std::string& out, char32_t unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

}  // namespace

std::string ascii_json(std::string text) {
  const std::string_view in(text);
  std::size_t at = next_non_ascii(in, 0);
  if (at == in.size()) return text;
  std::string out;
  out.reserve(in.size() + in.size() / 8);
  out.append(in.substr(0, at));
  while (at < in.size()) {
    const auto decoded = decode_sequence(in.substr(at));
    if (!decoded) {
      out += in[at++];
    } else if (decoded->code_point > 0xFFFF) {
      const char32_t offset = decoded->code_point - 0x10000;
      append_escape(out, 0xD800 + (offset >> 10));
      append_escape(out, 0xDC00 + (offset & 0x3FF));
      at += decoded->length;
    } else {
      append_escape(out, decoded->code_point);
      at += decoded->length;
    }
    const std::size_t run_end = next_non_ascii(in, at);
    out.append(in.substr(at, run_end - at));
    at = run_end;
  }
  return out;
}

}  // namespace brevlin
