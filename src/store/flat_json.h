#pragma once
// A quick reader for JSON objects whose members are all strings, booleans, null or numbers:
// the form of the page bridge's messages and of nearly every command's arguments, where one
// member may be a text of megabytes (a whole data set). It reads in one pass, with a string
// reader several times faster than the general one. Any thread.
#include <initializer_list>
#include <optional>
#include <string_view>

#include "store/json.h"

namespace brevlin {

// The object, or nothing when the text is of any other form (nested values, an error,
// anything unusual): the caller then uses the general reader, parse_json_or_discarded, which
// gives the same value whenever this gives one. A repeated key keeps its last value, as there.
std::optional<Json> parse_flat_object(std::string_view text);

// The members at the head of such an object, read up to the first member whose key is not in
// `wanted` (or the object's end): a look at a large text's small leading fields without
// reading the rest, which is not checked. Nothing when the head is not of that form.
std::optional<Json> read_leading_members(std::string_view text, std::initializer_list<std::string_view> wanted);

// parse_flat_object, else the general reader.
Json parse_object_quickly(std::string_view text);

}  // namespace brevlin
