#pragma once
// The shell's half of the page channel's messages (see page_channel.h): the text call a
// message carries, and the reply message for a call's outcome. Main thread.
#include <webkit2/webkit2.h>

#include <string>

#include "platform/memory_file.h"
#include "shell/text_call.h"
#include "store/json.h"
#include "base/result.h"

namespace brevlin::shell {

// What a kChannelTextCall message carries: the call (or one part of it), its text read from
// the message's memory file, and which part it is ("" for a whole call, else as
// kBridgePartHeader says, see parse_text_part).
struct ChannelTextCall {
  TextCall call;
  std::string part;
};

// Errors: kBridgeMalformed when the message is not of that form, kBridgeMessageTooLarge when
// its text is over kMaxBridgeMessageBytes, or the read's own error.
Result<ChannelTextCall> channel_text_call(WebKitUserMessage* message);

// A reply's text put in its memory file before the reply is made (see park_reply_text).
struct ParkedText {
  platform::OwnedFd file{-1};
  std::size_t size = 0;
};

// Any thread: where a database command's reply is shaped, on the database thread, so that the
// main thread does not copy megabytes. A text that channel_reply would send in a memory file
// is written into one and kept in `parked`, and the value given back is null; any other value,
// or a text whose file cannot be made, is given back as it is.
Json park_reply_text(Json value, ParkedText& parked);

// The kChannelReply message for `ok` and `value` (a string, or a value sent as JSON), or for
// the text `parked` holds: a text over kChannelInlineBytes, or one that is not UTF-8, goes in
// a memory file. When none can be made, the reply is a failed call saying so. The message is a
// floating reference, as webkit_user_message_send_reply takes it.
WebKitUserMessage* channel_reply(bool ok, Json value, ParkedText parked = {});

}  // namespace brevlin::shell
