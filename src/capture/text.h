#pragma once
// Small text helpers shared by the capture server and the frontmost-window reader.
#include <string>
#include <string_view>

namespace brevlin::capture {

// The bytes decoded as UTF-8, every invalid sequence replaced by U+FFFD (one per maximal
// invalid subpart, as browsers and most decoders do).
std::string decode_utf8_lossy(std::string_view bytes);

// The text without ASCII white space (space, tab, CR, LF, FF, VT) at either end.
std::string_view trim_space(std::string_view text);

// ASCII letters compared without case, every other byte exactly.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace brevlin::capture
