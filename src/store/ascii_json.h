#pragma once
// JSON text for the page's engine, which holds a text with no character past U+00FF in one
// byte a character and decodes an all-ASCII text fastest: a single "₹" in a data set's
// settings would otherwise double the memory of its megabytes and slow each step over them.
#include <string>

namespace brevlin {

// `text` (JSON text) with every non-ASCII character inside it written as a \u escape, a
// surrogate pair past U+FFFF; the same value to any JSON reader. Only strings can hold such
// characters, so the escapes land where escapes may stand. A byte that starts no UTF-8
// sequence stays as it is, for the reader to treat as it would have. Returns `text` itself,
// without a copy, when it is ASCII already.
std::string ascii_json(std::string text);

}  // namespace brevlin
