#include "shell/text_call_parts.h"

#include <charconv>
#include <utility>

#include "shell/page_script.h"

namespace brevlin::shell {
namespace {

// A whole field of decimal digits.
template <class T>
std::optional<T> decimal(std::string_view field) {
  T value{};
  const auto [stop, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (field.empty() || error != std::errc() || stop != field.data() + field.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<TextPart> parse_text_part(std::string_view header) {
  const auto first = header.find('/');
  const auto second = first == std::string_view::npos ? first : header.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto call = decimal<std::uint64_t>(header.substr(0, first));
  const auto index = decimal<std::size_t>(header.substr(first + 1, second - first - 1));
  const auto count = decimal<std::size_t>(header.substr(second + 1));
  if (!call || !index || !count || *count < 2 || *index >= *count) return std::nullopt;
  return TextPart{*call, *index, *count};
}

Result<std::optional<TextCall>> TextCallParts::add(TextPart where, TextCall part) {
  if (where.index == 0) {
    last_ = where;
    whole_ = std::move(part);
    // Room for every part at once (the page sends parts of one size, the last one shorter):
    // a text that grew part by part would now and then be copied whole into a larger buffer,
    // work on the window's thread that grows with the call instead of with the part at hand.
    const std::size_t size = whole_.text.size();
    whole_.text.reserve(size > kMaxBridgeMessageBytes / where.count ? kMaxBridgeMessageBytes : size * where.count);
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
