#pragma once
// What the page bridge reads of a command call sent as its text: the call itself, and the
// bound on the text it reads.
#include <cstddef>
#include <string>

namespace brevlin::shell {

// The largest message (or text call's text) the bridge reads; a larger one is answered with
// kBridgeMessageTooLarge before it is read whole.
inline constexpr std::size_t kMaxBridgeMessageBytes = std::size_t{256} << 20;
inline constexpr const char* kBridgeMessageTooLarge = "bridge message too large";

// A command call whose one argument is a text, sent as it stands (a save's whole data set):
// nothing wraps it, so nothing has to be unescaped here. `key`, `command` and `argument` come
// from the request's headers, "" when absent; `text` is the request's body.
struct TextCall {
  std::string key;
  std::string command;
  std::string argument;
  std::string text;
};

}  // namespace brevlin::shell
