#pragma once
// A text call whose text is too large for one request arrives as parts, a request each, in
// the order the page sent them: WebKit copies a request's body on the page's thread in one
// go, so a body of megabytes would hold that thread for tens of milliseconds. The parts are
// put together here, on the main thread; the whole call is then checked and run as any text
// call is.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "shell/text_call.h"
#include "base/result.h"

namespace brevlin::shell {

// Where a part belongs: the page's number for the call, and the part's place among `count`.
struct TextPart {
  std::uint64_t call = 0;
  std::size_t index = 0;
  std::size_t count = 0;
};

// "call/index/count" in decimal, as the page script writes it in kBridgePartHeader; nothing
// when it is anything else, or names no part of a call of at least two.
std::optional<TextPart> parse_text_part(std::string_view header);

class TextCallParts {
 public:
  // Adds the next part of a call: the whole call once its last part is in, nothing before.
  // A part out of order, one that names another command or argument than the call's first,
  // or one that makes the text larger than kMaxBridgeMessageBytes is an error, and the call
  // is dropped. A first part drops a call still unfinished: its remaining parts can no
  // longer come in order.
  Result<std::optional<TextCall>> add(TextPart where, TextCall part);

 private:
  std::optional<TextPart> last_;
  TextCall whole_;
};

}  // namespace brevlin::shell
