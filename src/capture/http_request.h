#pragma once
// Reading the parts of one request text (the received bytes after lossy UTF-8 decoding).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brevlin::capture {

// The value of the first header line whose name equals `name` ignoring ASCII case, trimmed.
// Only the lines between the request line and the first empty line count, so body text that
// looks like a header never matches.
std::optional<std::string> find_header(std::string_view request, std::string_view name);

struct RequestLine {
  std::string method;
  std::string path;  // the target up to the first '?'
};

// The first line split at runs of white space; nothing when it has fewer than two words.
std::optional<RequestLine> parse_request_line(std::string_view request);

// Everything after the first blank line, or empty.
std::string request_body(std::string_view request);

// The Content-Length announced in `head` (the text before the blank line): the first line
// starting with "content-length:" in any case, its value up to a further colon, trimmed, as
// an unsigned decimal; 0 when absent or not such a number.
std::size_t announced_content_length(std::string_view head);

}  // namespace brevlin::capture
