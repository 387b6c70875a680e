#include "store/ascii_json.h"

#include <string_view>

#include "store/utf8.h"

namespace brevlin {
namespace {

// Where the first byte past ASCII at or after `from` is, or the text's end.
std::size_t next_non_ascii(std::string_view text, std::size_t from) {
  while (from < text.size() && static_cast<unsigned char>(text[from]) < 0x80) ++from;
  return from;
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
    const auto decoded = utf8_char_at(in.substr(at));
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
