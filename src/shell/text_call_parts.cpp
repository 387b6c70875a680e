#include "shell/text_call_parts.h"

#include <charconv>
#include <utility>

#include "shell/page_script.h"

namespace brevlin::shell {
namespace {

// One decimal number up to the next '/' (or the end), moving `text` past it and the '/'.
template <class T>
std::optional<T> take_number(std::string_view& text, bool last) {
  const auto end = last ? text.size() : text.find('/');
  if (end == 0 || end == std::string_view::npos) return std::nullopt;
  T value{};
  const auto [stop, error] = std::from_chars(text.data(), text.data() + end, value);
  if (error != std::errc() || stop != text.data() + end) return std::nullopt;
  text.remove_prefix(last ? end : end + 1);
  return value;
}

}  // namespace

std::optional<TextPart> parse_text_part(std::string_view header) {
  const auto call = take_number<std::uint64_t>(header, false);
  const auto index = call ? take_number<std::size_t>(header, false) : std::nullopt;
  const auto count = index ? take_number<std::size_t>(header, true) : std::nullopt;
  if (!count || *count < 2 || *index >= *count) return std::nullopt;
  return TextPart{*call, *index, *count};
}

Result<std::optional<TextCall>> TextCallParts::add(TextPart where, TextCall part) {
  if (where.index == 0) {
    last_ = where;
    whole_ = std::move(part);
    return std::optional<TextCall>();
  }
  const auto drop = [this](const char* why) {
    last_.reset();
    whole_ = {};
    return fail(why);
  };
  const bool next = last_ && last_->call == where.call && last_->count == where.count &&
                    last_->index + 1 == where.index && whole_.command == part.command &&
                    whole_.argument == part.argument;
  if (!next) return drop(kBridgeMalformed);
  if (part.text.size() > kMaxBridgeMessageBytes - whole_.text.size()) return drop(kBridgeMessageTooLarge);
  whole_.text += part.text;
  last_ = where;
  if (where.index + 1 < where.count) return std::optional<TextCall>();
  last_.reset();
  return std::optional<TextCall>(std::exchange(whole_, {}));
}

}  // namespace brevlin::shell
