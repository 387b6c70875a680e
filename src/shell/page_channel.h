#pragma once
// The page channel: the page's command calls and their replies as WebKit user messages
// between the page's process and the shell, with a large text in a memory file (see
// platform/memory_file.h) instead of the body of a request. Over the invoke path WebKit
// carries a reply's megabytes to the page a small piece at a time, each a trip between
// processes, and the page must inflate them; a memory file crosses in one go. The shell's
// module for the page's process (src/shell/web_extension) gives the page's bridge script one
// function, which the script takes and removes before any page script runs:
//
//   channel(done, message)        a call as the bridge's message text
//   channel(done, key, command, argument, part, bytes)
//                                 a text call: {argument: text} of command, the text as its
//                                 UTF-8 bytes (a Uint8Array); a large text goes as parts, a
//                                 call each, `part` saying which as kBridgePartHeader does
//                                 over the invoke path ("" for a whole text)
//   done(ok, form, value)         the reply: form "text" or "json", value a string or the
//                                 text's UTF-8 bytes
//
// This header is shared by both ends; each name below is one message or field of it.
#include <cstddef>
#include <cstdint>

namespace brevlin::shell {

// The shell hands the module "(su)": the page's origin and this form's number. A module built
// for another form (written out by another build of the program) gives the page no channel,
// and the page calls over the invoke path. Change the number with any change of the messages.
inline constexpr std::uint32_t kChannelForm = 1;

// The global the module defines in the application's top frame, for the bridge script.
inline constexpr const char* kChannelGlobal = "__brevlinPageChannel";

// A call as the bridge's message text. Parameters: "s", the message.
inline constexpr const char* kChannelCall = "brevlin.call";

// A text call or a part of one. Parameters: "(sssst)", the key, command, argument, part and
// the text's byte count; the text's bytes are in the message's one file descriptor.
inline constexpr const char* kChannelTextCall = "brevlin.text-call";

// The reply to either. Parameters: "(bsst)", ok, form ("text" or "json"), the value's text
// when it is carried inline, and otherwise (a text over kChannelInlineBytes) the text's byte
// count, its bytes in the message's one file descriptor.
inline constexpr const char* kChannelReply = "brevlin.reply";

// The largest reply text carried inside the message itself.
inline constexpr std::size_t kChannelInlineBytes = std::size_t{64} << 10;

}  // namespace brevlin::shell
