#include "shell/channel_messages.h"

#include <gio/gunixfdlist.h>

#include <string>
#include <utility>

#include "platform/memory_file.h"
#include "shell/page_channel.h"
#include "shell/page_script.h"

namespace brevlin::shell {
namespace {

// A message's own strings must be UTF-8; other bytes go in the file, for the page to read as
// it reads any reply.
bool goes_in_file(std::string_view text) {
  return text.size() > kChannelInlineBytes || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

WebKitUserMessage* inline_reply(bool ok, const char* form, const std::string& text) {
  return webkit_user_message_new(kChannelReply, g_variant_new("(bsst)", ok, form, text.c_str(), guint64{0}));
}

}  // namespace

Result<ChannelTextCall> channel_text_call(WebKitUserMessage* message) {
  GVariant* params = webkit_user_message_get_parameters(message);
  GUnixFDList* files = webkit_user_message_get_fd_list(message);
  if (params == nullptr || !g_variant_is_of_type(params, G_VARIANT_TYPE("(sssst)")) || files == nullptr ||
      g_unix_fd_list_get_length(files) != 1) {
    return fail(kBridgeMalformed);
  }
  const char* key = nullptr;
  const char* command = nullptr;
  const char* argument = nullptr;
  const char* part = nullptr;
  guint64 size = 0;
  g_variant_get(params, "(&s&s&s&st)", &key, &command, &argument, &part, &size);
  if (size > kMaxBridgeMessageBytes) return fail(kBridgeMessageTooLarge);
  const platform::OwnedFd file(g_unix_fd_list_get(files, 0, nullptr));
  if (file.get() < 0) return fail(kBridgeMalformed);
  ChannelTextCall out{{key, command, argument, std::string(size, '\0')}, part};
  if (auto read = platform::read_memory_file(file.get(), out.call.text.data(), size); !read) return fail(read.error());
  return out;
}

Json park_reply_text(Json value, ParkedText& parked) {
  if (!value.is_string() || !goes_in_file(value.get_ref<const std::string&>())) return value;
  const std::string& text = value.get_ref<const std::string&>();
  auto file = platform::memory_file_with(text);
  if (!file) return value;
  parked = {std::move(*file), text.size()};
  return Json();
}

WebKitUserMessage* channel_reply(bool ok, Json value, ParkedText parked) {
  const char* form = parked.file.get() >= 0 || value.is_string() ? "text" : "json";
  if (parked.file.get() < 0) {
    std::string body = value.is_string() ? std::move(value.get_ref<std::string&>()) : to_json_text(value);
    if (!goes_in_file(body)) return inline_reply(ok, form, body);
    auto file = platform::memory_file_with(body);
    if (!file) return inline_reply(false, "text", "bridge call failed: " + file.error());
    parked = {std::move(*file), body.size()};
  }
  GUnixFDList* files = g_unix_fd_list_new();
  const bool added = g_unix_fd_list_append(files, parked.file.get(), nullptr) >= 0;
  WebKitUserMessage* reply =
      added ? webkit_user_message_new_with_fd_list(
                  kChannelReply, g_variant_new("(bsst)", ok, form, "", static_cast<guint64>(parked.size)), files)
            : inline_reply(false, "text", "bridge call failed: the reply's text could not be attached");
  g_object_unref(files);
  return reply;
}

}  // namespace brevlin::shell
