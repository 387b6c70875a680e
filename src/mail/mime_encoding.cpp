#include "mail/mime_encoding.h"

#include <cstring>

namespace brevlin::mail {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr std::string_view kWordStart = "=?utf-8?q?";
constexpr std::string_view kWordEnd = "?=";
constexpr std::size_t kMaxWord = 75;

void append_hex(std::string& out, unsigned char c) {
  out.push_back('=');
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 0x0f]);
}

// The characters RFC 2047 lets stand for themselves even inside a phrase.
bool is_q_literal(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (c != 0 && std::strchr("!*+-/", c) != nullptr);
}

std::size_t utf8_sequence_length(unsigned char lead) {
  if (lead >= 0xf0) return 4;
  if (lead >= 0xe0) return 3;
  if (lead >= 0xc0) return 2;
  return 1;
}

std::string q_encode_character(std::string_view character) {
  std::string out;
  for (unsigned char c : character) {
    if (c == ' ') {
      out.push_back('_');
    } else if (is_q_literal(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      append_hex(out, c);
    }
  }
  return out;
}

void append_qp_line(std::string& out, std::string_view line) {
  std::size_t column = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    const bool last = i + 1 == line.size();
    const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
    const std::size_t width = literal ? 1 : 3;
    // Leave room for the "=" of a soft line break.
    if (column + width > 75) {
      out += "=\r\n";
      column = 0;
    }
    if (literal) {
      out.push_back(static_cast<char>(c));
    } else {
      append_hex(out, c);
    }
    column += width;
  }
  out += "\r\n";
}

}  // namespace

std::string encoded_words(std::string_view utf8) {
  const std::size_t room = kMaxWord - kWordStart.size() - kWordEnd.size();
  std::string out;
  std::string word;
  auto close_word = [&] {
    if (word.empty()) return;
    if (!out.empty()) out += "\r\n ";
    out.append(kWordStart).append(word).append(kWordEnd);
    word.clear();
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = std::min(utf8_sequence_length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    const std::string encoded = q_encode_character(utf8.substr(i, length));
    if (word.size() + encoded.size() > room) close_word();
    word += encoded;
    i += length;
  }
  close_word();
  return out;
}

std::string quoted_printable(std::string_view bytes) {
  std::string out;
  std::size_t start = 0;
  while (start <= bytes.size()) {
    const std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      if (start < bytes.size()) append_qp_line(out, bytes.substr(start));
      break;
    }
    append_qp_line(out, bytes.substr(start, end - start));
    start = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
  }
  return out;
}

}  // namespace brevlin::mail
