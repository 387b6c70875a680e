#include "store/flat_json.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

#include "store/utf8.h"

namespace brevlin {
namespace {

constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void append_utf8(std::uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class Reader {
 public:
  explicit Reader(std::string_view text)
      : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

  void blanks() {
    while (p_ < end_ && is_blank(static_cast<char>(*p_))) ++p_;
  }
  bool take(char c) {
    blanks();
    if (p_ == end_ || *p_ != static_cast<unsigned char>(c)) return false;
    ++p_;
    return true;
  }
  bool at_end() {
    blanks();
    return p_ == end_;
  }
  bool next_is(char c) {
    blanks();
    return p_ < end_ && *p_ == static_cast<unsigned char>(c);
  }

  bool string(std::string& out) {
    if (!take('"')) return false;
    for (;;) {
      const unsigned char* run = p_;
      while (p_ < end_ && *p_ != '"' && *p_ != '\\' && *p_ >= 0x20 && *p_ < 0x80) ++p_;
      out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p_ - run));
      if (p_ == end_) return false;
      const unsigned char c = *p_;
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const auto character =
            utf8_char_at(std::string_view(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(end_ - p_)));
        if (!character) return false;
        out.append(reinterpret_cast<const char*>(p_), character->length);
        p_ += character->length;
        continue;
      }
      if (!escape(out)) return false;
    }
  }

  bool scalar(Json& out) {
    blanks();
    if (p_ == end_) return false;
    const char c = static_cast<char>(*p_);
    if (c == '"') {
      std::string text;
      if (!string(text)) return false;
      out = std::move(text);
      return true;
    }
    if (literal("true")) {
      out = true;
      return true;
    }
    if (literal("false")) {
      out = false;
      return true;
    }
    if (literal("null")) {
      out = nullptr;
      return true;
    }
    if (c != '-' && (c < '0' || c > '9')) return false;  // an object, an array or an error
    const unsigned char* start = p_;
    while (p_ < end_ && (std::isdigit(*p_) || *p_ == '-' || *p_ == '+' || *p_ == '.' || *p_ == 'e' || *p_ == 'E')) ++p_;
    // Numbers are short: the general reader settles their forms and ranges.
    Json number = Json::parse(start, p_, nullptr, false);
    if (number.is_discarded()) return false;
    out = std::move(number);
    return true;
  }

 private:
  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        !std::equal(word.begin(), word.end(), reinterpret_cast<const char*>(p_))) {
      return false;
    }
    p_ += word.size();
    return true;
  }

  bool hex4(std::uint32_t& code) {
    if (end_ - p_ < 4) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hex_digit(static_cast<char>(p_[i]));
      if (digit < 0) return false;
      code = code * 16 + static_cast<std::uint32_t>(digit);
    }
    p_ += 4;
    return true;
  }

  // At a backslash: decodes one escape.
  bool escape(std::string& out) {
    ++p_;
    if (p_ == end_) return false;
    const char c = static_cast<char>(*p_++);
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    std::uint32_t code = 0;
    if (!hex4(code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low surrogate alone
    if (code >= 0xD800 && code <= 0xDBFF) {
      std::uint32_t low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(code, out);
    return true;
  }

  const unsigned char* p_;
  const unsigned char* end_;
};

// Reads members until the object ends or `keep_going` refuses a key (that member is left
// unread). True when everything read was of the flat form.
template <class KeepGoing>
bool read_members(Reader& reader, Json& object, bool& closed, KeepGoing keep_going) {
  object = Json::object();
  closed = false;
  if (!reader.take('{')) return false;
  if (reader.take('}')) {
    closed = true;
    return true;
  }
  for (;;) {
    std::string key;
    if (!reader.next_is('"') || !reader.string(key)) return false;
    if (!keep_going(key)) return true;
    if (!reader.take(':')) return false;
    Json value;
    if (!reader.scalar(value)) return false;
    object[key] = std::move(value);
    if (reader.take(',')) continue;
    if (!reader.take('}')) return false;
    closed = true;
    return true;
  }
}

}  // namespace

std::optional<Json> parse_flat_object(std::string_view text) {
  Reader reader(text);
  Json object;
  bool closed = false;
  if (!read_members(reader, object, closed, [](const std::string&) { return true; }) || !closed || !reader.at_end()) {
    return std::nullopt;
  }
  return object;
}

std::optional<Json> read_leading_members(std::string_view text, std::initializer_list<std::string_view> wanted) {
  Reader reader(text);
  Json object;
  bool closed = false;
  const auto is_wanted = [&](const std::string& key) {
    return std::find(wanted.begin(), wanted.end(), key) != wanted.end();
  };
  if (!read_members(reader, object, closed, is_wanted)) return std::nullopt;
  return object;
}

Json parse_object_quickly(std::string_view text) {
  if (auto flat = parse_flat_object(text)) return std::move(*flat);
  return parse_json_or_discarded(text);
}

}  // namespace brevlin
