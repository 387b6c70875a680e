#include "documents/file_names.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace brevlin::documents {
namespace {

bool is_kept(UChar32 c) {
  if (c == '-' || c == '.' || c == '_') return true;
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// Calls `each(text of one character, kept)` for every character of the UTF-8 text.
template <class Each>
void for_each_character(std::string_view text, Each each) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t at = 0;
  while (at < length) {
    const int32_t start = at;
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    each(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)), c >= 0 && is_kept(c));
  }
}

}  // namespace

std::string receipt_file_name(std::string_view picked) {
  std::string out;
  for_each_character(picked, [&](std::string_view character, bool kept) {
    if (kept) out += character;
    else out += '_';
  });
  return out;
}

std::string kept_name_characters(std::string_view name) {
  std::string out;
  for_each_character(name, [&](std::string_view character, bool kept) {
    if (kept) out += character;
  });
  return out;
}

}  // namespace brevlin::documents
