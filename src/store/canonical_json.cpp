#include "store/canonical_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <system_error>

#include "store/json.h"
#include "store/utf8.h"

namespace brevlin {
namespace {

constexpr int kMaxDepth = static_cast<int>(kMaxJsonDepth);  // deeper text takes the slow road, which refuses it
constexpr std::size_t kMaxIntegerDigits = 18;  // always fits an int64

// Printable ASCII other than the quote and the backslash: stands for itself inside a string.
constexpr auto kPlainStringByte = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

bool is_digit(char c) { return c >= '0' && c <= '9'; }

class Checker {
 public:
  // With `sorted` false, object keys may come in any order (the UI's own order).
  Checker(std::string_view text, bool sorted) : p_(text.data()), end_(text.data() + text.size()), sorted_(sorted) {}

  bool whole() { return value(0) && p_ == end_; }

  bool members(std::vector<JsonMember>& out) {
    if (p_ == end_ || *p_ != '{') return false;
    ++p_;
    if (p_ != end_ && *p_ == '}') return ++p_ == end_;
    for (;;) {
      std::string_view key;
      if (!string(&key) || p_ == end_ || *p_ != ':') return false;
      const char* start = ++p_;
      if (!value(1)) return false;
      out.push_back({key, std::string_view(start, static_cast<std::size_t>(p_ - start))});
      if (p_ == end_) return false;
      if (*p_ == '}') return ++p_ == end_;
      if (*p_ != ',') return false;
      ++p_;
    }
  }

  bool elements(std::vector<std::string_view>& out) {
    if (p_ == end_ || *p_ != '[') return false;
    ++p_;
    if (p_ != end_ && *p_ == ']') return ++p_ == end_;
    for (;;) {
      const char* start = p_;
      if (!value(1)) return false;
      out.emplace_back(start, static_cast<std::size_t>(p_ - start));
      if (p_ == end_) return false;
      if (*p_ == ']') return ++p_ == end_;
      if (*p_ != ',') return false;
      ++p_;
    }
  }

 private:
  bool value(int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return depth < kMaxDepth && object(depth + 1);
      case '[': return depth < kMaxDepth && array(depth + 1);
      case '"': return string(nullptr);
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      default: return number();
    }
  }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  bool object(int depth) {
    ++p_;  // '{'
    if (p_ != end_ && *p_ == '}') return ++p_, true;
    std::string_view previous;
    for (bool first = true;; first = false) {
      std::string_view key;
      if (!string(&key)) return false;
      if (sorted_ && !first && !(previous < key)) return false;  // unsorted or duplicate
      previous = key;
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      if (!value(depth)) return false;
      if (p_ == end_) return false;
      if (*p_ == '}') return ++p_, true;
      if (*p_ != ',') return false;
      ++p_;
    }
  }

  bool array(int depth) {
    ++p_;  // '['
    if (p_ != end_ && *p_ == ']') return ++p_, true;
    for (;;) {
      if (!value(depth)) return false;
      if (p_ == end_) return false;
      if (*p_ == ']') return ++p_, true;
      if (*p_ != ',') return false;
      ++p_;
    }
  }

  // With `key` set, the string is an object key: it must hold no escape, so that its raw
  // bytes order the same way as the parsed key.
  bool string(std::string_view* key) {
    if (p_ == end_ || *p_ != '"') return false;
    const char* start = ++p_;
    while (p_ != end_) {
      // Most of a record is plain ASCII inside strings; skip it a byte per step.
      while (p_ != end_ && kPlainStringByte[static_cast<unsigned char>(*p_)]) ++p_;
      if (p_ == end_) break;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        if (key != nullptr) *key = std::string_view(start, static_cast<std::size_t>(p_ - start));
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (key != nullptr || end_ - p_ < 2) return false;
        switch (p_[1]) {
          case '"': case '\\': case 'b': case 'f': case 'n': case 'r': case 't': break;
          default: return false;  // \/ and \u are written differently
        }
        p_ += 2;
        continue;
      }
      if (c < 0x80) {
        ++p_;
        continue;
      }
      if (!utf8_sequence()) return false;
    }
    return false;
  }

  bool utf8_sequence() {
    const auto character = utf8_char_at(std::string_view(p_, static_cast<std::size_t>(end_ - p_)));
    if (!character) return false;
    p_ += character->length;
    return true;
  }

  bool number() {
    const char* start = p_;
    if (p_ != end_ && *p_ == '-') ++p_;
    if (p_ == end_ || !is_digit(*p_)) return false;
    const char* digits = p_;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && is_digit(*p_)) ++p_;
    }
    const std::size_t int_digits = static_cast<std::size_t>(p_ - digits);
    bool is_float = false;
    if (p_ != end_ && *p_ == '.') {
      is_float = true;
      ++p_;
      if (p_ == end_ || !is_digit(*p_)) return false;
      while (p_ != end_ && is_digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      is_float = true;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !is_digit(*p_)) return false;
      while (p_ != end_ && is_digit(*p_)) ++p_;
    }
    const std::string_view token(start, static_cast<std::size_t>(p_ - start));
    if (!is_float) {
      // "-0" reads as the integer 0 and is written "0".
      return int_digits <= kMaxIntegerDigits && token != "-0";
    }
    // Floats are canonical when the writer prints the same double back (locale-independent).
    double number = 0;
    const auto parsed = std::from_chars(token.data(), token.data() + token.size(), number);
    return parsed.ec == std::errc() && parsed.ptr == p_ && Json(number).dump() == token;
  }

  const char* p_;
  const char* end_;
  bool sorted_;
};

bool append_sorted(std::string_view text, std::string& out);

// Writes an object from its members, sorting them by key; false on a repeated key, whose
// meaning (the last one wins) is left to the parser.
bool append_sorted_members(std::vector<JsonMember>& members, std::string& out) {
  std::sort(members.begin(), members.end(), [](const JsonMember& a, const JsonMember& b) { return a.key < b.key; });
  out += '{';
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i > 0) {
      if (members[i - 1].key == members[i].key) return false;
      out += ',';
    }
    out += '"';
    out.append(members[i].key);
    out += "\":";
    if (!append_sorted(members[i].value, out)) return false;
  }
  out += '}';
  return true;
}

// Writes `text` (already checked) with every object's keys sorted.
bool append_sorted(std::string_view text, std::string& out) {
  if (text.front() == '{') {
    std::vector<JsonMember> members;
    return Checker(text, false).members(members) && append_sorted_members(members, out);
  }
  if (text.front() == '[') {
    std::vector<std::string_view> elements;
    if (!Checker(text, false).elements(elements)) return false;
    out += '[';
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (i > 0) out += ',';
      if (!append_sorted(elements[i], out)) return false;
    }
    out += ']';
    return true;
  }
  out.append(text);
  return true;
}

}  // namespace

bool is_canonical_json(std::string_view text) { return Checker(text, true).whole(); }

bool split_json_object(std::string_view text, std::vector<JsonMember>& members) {
  members.clear();
  return Checker(text, false).members(members);
}

bool split_json_array(std::string_view text, std::vector<std::string_view>& elements) {
  elements.clear();
  return Checker(text, false).elements(elements);
}

bool append_canonical_object(std::string_view text, std::vector<JsonMember>& members, std::string& out) {
  members.clear();
  if (!Checker(text, false).members(members)) return false;
  const std::size_t size_before = out.size();
  // Sorting reorders a copy: the caller gets the members in text order.
  std::vector<JsonMember> sorted = members;
  if (append_sorted_members(sorted, out)) return true;
  out.resize(size_before);
  return false;
}

bool append_canonical_json(std::string_view text, std::string& out) {
  if (!Checker(text, false).whole()) return false;
  const std::size_t size_before = out.size();
  if (append_sorted(text, out)) return true;
  out.resize(size_before);
  return false;
}

std::optional<std::string_view> canonical_view(std::string_view stored, std::string& scratch) {
  if (is_canonical_json(stored)) return stored;
  Json value = parse_json_or_discarded(stored);
  if (value.is_discarded()) return std::nullopt;
  scratch = to_json_text(value);
  return scratch;
}

}  // namespace brevlin
