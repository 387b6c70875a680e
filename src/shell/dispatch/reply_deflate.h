#pragma once
// A large reply's bytes, deflated for the page bridge's invoke path. WebKit hands a custom
// scheme's response body to the page in small fixed-size pieces, each one a trip between
// processes, so a data set of megabytes costs more in pieces than deflating it here and
// inflating it in the page while it arrives.
#include <cstddef>

#include "store/json.h"

namespace brevlin {

// Replies shorter than this go as they stand: too few pieces to repay the page's inflater.
inline constexpr std::size_t kDeflatedReplyBytes = std::size_t{1} << 20;

// The page's name for the form (DecompressionStream's): raw DEFLATE, RFC 1951.
inline constexpr const char* kDeflatedReplyEncoding = "deflate-raw";

// Any thread; takes tens of milliseconds for megabytes, so never the window's. `value` as it
// is, unless it is a text of at least kDeflatedReplyBytes bytes that shrinks: then a binary
// value holding the text's bytes in raw DEFLATE at a fast level.
Json deflate_large_text(Json value);

}  // namespace brevlin
