#pragma once
// Text that the shell sends into the page as script. Everything variable goes in as JSON
// escaped so that it can only ever be data.
#include <cstddef>
#include <string>
#include <string_view>

#include "store/json.h"

namespace brevlin::shell {

// Where the page's bridge posts command calls on the asset scheme (see bridge_script): the
// call's text arrives as the request's body and the reply goes back as the response's, both
// as bytes, so a large data set costs the window's thread no conversion to or from a
// JavaScript string.
inline constexpr const char* kBridgeInvokePath = "/__bridge/invoke";
// The reply's headers there: "ok" or "error", and whether the body is the value's text
// ("text") or its JSON ("json").
inline constexpr const char* kBridgeOutcomeHeader = "X-Brevlin-Outcome";
inline constexpr const char* kBridgeFormHeader = "X-Brevlin-Form";
// Present on a reply whose body is deflated (see deflate_large_text), with its form's name,
// kDeflatedReplyEncoding; the page inflates the body before it reads it as above.
inline constexpr const char* kBridgeEncodingHeader = "X-Brevlin-Encoding";
// A call whose arguments are one text posts that text as the body, as it stands, with the
// key, the command's name and the argument's name in these headers (see TextCall).
inline constexpr const char* kBridgeKeyHeader = "X-Brevlin-Key";
inline constexpr const char* kBridgeCommandHeader = "X-Brevlin-Command";
inline constexpr const char* kBridgeArgumentHeader = "X-Brevlin-Argument";
// A text call's text of more than kBridgePartBytes goes as parts of that size, a request
// each, in order; this header says which ("call/index/count", see TextCallParts).
inline constexpr const char* kBridgePartHeader = "X-Brevlin-Part";
inline constexpr std::size_t kBridgePartBytes = std::size_t{1} << 20;
// The answer to a call the bridge cannot read, given by the shell and by the page script alike.
inline constexpr const char* kBridgeMalformed = "malformed bridge message";

// JSON text of `value` that is also safe inside any script context: "<", ">" and "&" and
// the line separators U+2028/U+2029 are written as \u escapes.
std::string script_safe_json(const Json& value);

// The call that delivers one event to the page's listeners (a no-op without the bridge).
std::string event_script(std::string_view event, const Json& payload);

// The bridge object window.__BREVLIN__, injected at document start into the top frame.
// `key` is the per-launch secret every message carries; `handler` the message handler name.
// With an `invoke_url`, command calls are posted there with fetch instead (see
// kBridgeInvokePath), and with `page_channel` they go over the page channel when the page's
// process gives the page one (see page_channel.h); the rest always goes through the handler.
// The script always takes the channel's function out of the page's reach.
std::string bridge_script(std::string_view handler, std::string_view key, std::string_view invoke_url = {},
                          bool page_channel = false);

}  // namespace brevlin::shell
