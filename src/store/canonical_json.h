#pragma once
// Recognises JSON text that is already in the form to_json_text writes (compact, keys in
// strictly ascending byte order, the same escapes and number forms), so stored records can be
// passed on without a parse and a re-serialisation. Any thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevlin {

// True only when to_json_text(parse_json(text)) == text. False is not "invalid": it means
// the text must take the slow road (parse and re-serialise, or be rejected by the parser).
// Rare forms (\u escapes, escaped keys, very long integers, deep nesting) answer false.
bool is_canonical_json(std::string_view text);

// The same forms, except that object keys may come in any order: the text JSON.stringify
// writes for the UI's records. Keys are raw (they hold no escapes).
struct JsonMember {
  std::string_view key;
  std::string_view value;
};
// Splits the text of one object into its members, or of one array into its elements; false
// when the text is not of that kind or not in the forms above. The whole text is checked.
bool split_json_object(std::string_view text, std::vector<JsonMember>& members);
bool split_json_array(std::string_view text, std::vector<std::string_view>& elements);
// Appends to_json_text(parse_json(text)) by sorting keys alone; false (appending nothing) when
// the text is not in the forms above or repeats a key.
bool append_canonical_json(std::string_view text, std::string& out);
// The same for the text of one object, handing back its members (in text order) as well, so a
// caller that needs a field reads the object once.
bool append_canonical_object(std::string_view text, std::vector<JsonMember>& members, std::string& out);

// A stored record's text as a reply passes it on. Native writers store canonical text, which
// is handed back as is; anything else is parsed and re-serialised into `scratch`. Nothing when
// the text is not JSON.
std::optional<std::string_view> canonical_view(std::string_view stored, std::string& scratch);

}  // namespace brevlin
