#pragma once
// JSON text from the page may escape half of a surrogate pair on its own ("\ud800"): the
// page's JSON.stringify writes a lone surrogate that way, but such a code point has no UTF-8
// form, and the general reader refuses the whole text. Any thread.
#include <optional>
#include <string>
#include <string_view>

#include "store/json.h"

namespace brevlin {

// `text` with every escaped lone surrogate written as "\ufffd" (U+FFFD, what the page's own
// encoder writes for one), or nothing when it holds none. Escapes are found as the reader
// finds them: "\\ud800" is an escaped backslash followed by text, and a pair stays a pair.
std::optional<std::string> with_lone_surrogates_replaced(std::string_view text);

// parse_json for text the page wrote: a lone surrogate is read as U+FFFD instead of refusing
// the whole text; any other fault is refused with the reader's text.
Result<Json> parse_page_json(std::string_view text);

}  // namespace brevlin
