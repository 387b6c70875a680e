#pragma once
// Which web pages may talk to the capture server. Only the shell's own page is allowed (and,
// in development builds, the UI's local dev server): a page that could read the replies
// could read the capture token from /ping and drive the timer. "null", the origin of every
// file:// page and sandboxed frame, is never allowed.
#include <string>
#include <string_view>

namespace brevlin::capture {

#ifdef BREVLIN_DEV_BUILD
inline constexpr bool kDevelopmentBuild = true;
#else
inline constexpr bool kDevelopmentBuild = false;
#endif

// Byte-for-byte comparison with the allowed origins of the given build kind.
bool is_allowed_origin(std::string_view origin, bool development = kDevelopmentBuild);

// The CORS lines that echo an allowed origin, each ending in "\r\n".
std::string cors_block(std::string_view origin);

}  // namespace brevlin::capture
