#pragma once
// The two transfer forms a message needs to carry UTF-8 over SMTP: RFC 2047 encoded words
// for header text and quoted-printable for the body. Both leave only printable ASCII, so
// nothing in a subject, name or body can end a header line or start another.
#include <string>
#include <string_view>

namespace brevlin::mail {

// Header text as one or more "=?utf-8?q?...?=" words, each at most 75 characters, joined
// by CRLF and a blank (a folded header line). UTF-8 sequences are never split across words.
std::string encoded_words(std::string_view utf8);

// The body as quoted-printable: CRLF line ends, no line longer than 76 characters.
// Any LF, CR or CRLF in the input counts as one line end.
std::string quoted_printable(std::string_view bytes);

}  // namespace brevlin::mail
