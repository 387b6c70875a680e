#pragma once
// Recognises JSON text that is already in the form to_json_text writes (compact, keys in
// strictly ascending byte order, the same escapes and number forms), so stored records can be
// passed on without a parse and a re-serialisation. Any thread.
#include <string_view>

namespace brevlin {

// True only when to_json_text(parse_json(text)) == text. False is not "invalid": it means
// the text must take the slow road (parse and re-serialise, or be rejected by the parser).
// Rare forms (\u escapes, escaped keys, very long integers, deep nesting) answer false.
bool is_canonical_json(std::string_view text);

}  // namespace brevlin
