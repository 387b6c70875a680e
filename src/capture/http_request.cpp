#include "capture/http_request.h"

#include <charconv>
#include <vector>

#include "capture/text.h"

namespace brevlin::capture {
namespace {

// The line starting at `pos` without its line feed and a carriage return before it.
std::string_view line_at(std::string_view text, std::size_t pos, std::size_t& next) {
  const std::size_t lf = text.find('\n', pos);
  std::string_view line = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
  next = lf == std::string_view::npos ? text.size() : lf + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

std::optional<std::string> find_header(std::string_view request, std::string_view name) {
  std::size_t pos = 0;
  line_at(request, 0, pos);  // the request line
  while (pos < request.size()) {
    const std::string_view line = line_at(request, pos, pos);
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (equals_ignoring_ascii_case(trim_space(line.substr(0, colon)), name)) {
      return std::string(trim_space(line.substr(colon + 1)));
    }
  }
  return std::nullopt;
}

std::optional<RequestLine> parse_request_line(std::string_view request) {
  std::size_t unused = 0;
  const std::string_view line = line_at(request, 0, unused);
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size() && words.size() < 2) {
    while (i < line.size() && is_space(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_space(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  if (words.size() < 2) return std::nullopt;
  const std::string_view target = words[1];
  return RequestLine{std::string(words[0]), std::string(target.substr(0, target.find('?')))};
}

std::string request_body(std::string_view request) {
  const std::size_t blank = request.find("\r\n\r\n");
  return blank == std::string_view::npos ? std::string() : std::string(request.substr(blank + 4));
}

std::size_t announced_content_length(std::string_view head) {
  constexpr std::string_view kName = "content-length:";
  std::size_t pos = 0;
  while (pos <= head.size()) {
    const std::size_t end = head.find("\r\n", pos);
    const std::string_view line = head.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (line.size() >= kName.size() && equals_ignoring_ascii_case(line.substr(0, kName.size()), kName)) {
      std::string_view value = line.substr(kName.size());
      value = trim_space(value.substr(0, value.find(':')));
      std::size_t length = 0;
      const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
      return ec == std::errc() && ptr == value.data() + value.size() && !value.empty() ? length : 0;
    }
    if (end == std::string_view::npos) break;
    pos = end + 2;
  }
  return 0;
}

}  // namespace brevlin::capture
