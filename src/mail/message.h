#pragma once
// The one plain-text message a delivery carries.
#include <chrono>
#include <string>
#include <string_view>

#include "mail/mailbox.h"

namespace brevlin::mail {

struct MessageParts {
  Mailbox from;
  Mailbox to;
  std::string subject;  // UTF-8; line breaks in it become blanks
  std::string body;     // UTF-8 plain text
};

// The whole message with CRLF line ends: Date (UTC), From, To, Subject, Message-ID and the
// MIME headers, a blank line, then the body (7bit when it is short-lined printable ASCII,
// else quoted-printable). `message_id_left` is the part before "@" of the Message-ID.
std::string build_message(const MessageParts& parts, std::chrono::system_clock::time_point now,
                          std::string_view message_id_left);

// "Wed, 16 Dec 2026 11:38:17 +0000".
std::string rfc5322_date(std::chrono::system_clock::time_point when);

}  // namespace brevlin::mail
