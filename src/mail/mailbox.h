#pragma once
// One mailbox as the From and To boxes take it: a bare address, or a display name followed
// by the address in angle brackets. Lists, groups and comments are refused, so one box can
// never name a second recipient, and no control character (CR and LF above all) gets through.
#include <optional>
#include <string>
#include <string_view>

namespace brevlin::mail {

struct Mailbox {
  std::string name;     // the display name, unquoted (UTF-8); may be empty
  std::string address;  // local-part@domain, ASCII
};

// Nothing when `text` is not exactly one mailbox. The local part is a dot-atom and the
// domain a host name or an address literal in brackets, both ASCII.
std::optional<Mailbox> parse_mailbox(std::string_view text);

}  // namespace brevlin::mail
