// The shell's half of the page channel: what a text call message carries, and how a reply is
// packed, inline or in a memory file.
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/memory_file.h"
#include "shell/channel_messages.h"
#include "shell/page_channel.h"
#include "shell/page_script.h"

namespace brevlin::shell {
namespace {

struct Unpacked {
  bool ok = false;
  std::string form;
  std::string text;
  bool in_file = false;
};

// Reads a reply as the page's process does.
Unpacked unpack(WebKitUserMessage* reply) {
  g_object_ref_sink(reply);
  Unpacked out;
  EXPECT_STREQ(webkit_user_message_get_name(reply), kChannelReply);
  gboolean ok = FALSE;
  const char* form = nullptr;
  const char* text = nullptr;
  guint64 size = 0;
  g_variant_get(webkit_user_message_get_parameters(reply), "(b&s&st)", &ok, &form, &text, &size);
  out.ok = ok;
  out.form = form;
  out.text = text;
  if (GUnixFDList* files = webkit_user_message_get_fd_list(reply)) {
    out.in_file = true;
    const platform::OwnedFd file(g_unix_fd_list_get(files, 0, nullptr));
    out.text.assign(size, '\0');
    EXPECT_TRUE(platform::read_memory_file(file.get(), out.text.data(), size).ok());
  }
  g_object_unref(reply);
  return out;
}

TEST(ChannelReply, SmallUtf8TextsGoInlineAndTheRestInAFile) {
  const std::string large = std::string(kChannelInlineBytes, 'x') + "\xE2\x82\xAC";
  const std::string not_utf8 = "caf\xE9";
  struct Case {
    bool ok;
    Json value;
    Unpacked expected;
  };
  const Case cases[] = {
      {true, Json("caf\xC3\xA9"), {true, "text", "caf\xC3\xA9", false}},
      {true, Json(), {true, "json", "null", false}},
      {true, Json{{"n", 1}}, {true, "json", R"({"n":1})", false}},
      {false, Json("unknown command x"), {false, "text", "unknown command x", false}},
      {true, Json(std::string(kChannelInlineBytes, 'y')), {true, "text", std::string(kChannelInlineBytes, 'y'), false}},
      {true, Json(large), {true, "text", large, true}},
      {false, Json(large), {false, "text", large, true}},
      // A message's strings must be UTF-8; the page decodes the file's bytes as it decodes any.
      {true, Json(not_utf8), {true, "text", not_utf8, true}},
  };
  for (const auto& c : cases) {
    // Made at once, or with the text parked in its file first where the reply is shaped.
    for (const bool shaped : {false, true}) {
      ParkedText parked;
      Json value = shaped ? park_reply_text(c.value, parked) : c.value;
      EXPECT_EQ(parked.file.get() >= 0, shaped && c.expected.in_file);
      EXPECT_TRUE(parked.file.get() < 0 || value.is_null());
      const Unpacked got = unpack(channel_reply(c.ok, std::move(value), std::move(parked)));
      EXPECT_EQ(got.ok, c.expected.ok);
      EXPECT_EQ(got.form, c.expected.form);
      EXPECT_EQ(got.in_file, c.expected.in_file) << got.text.size();
      EXPECT_EQ(got.text, c.expected.text);
    }
  }
}

// A text call as the page's process sends it: the names in the parameters, the text in the
// message's one memory file.
WebKitUserMessage* text_call_message(const std::string& text, guint64 said_size, int files = 1,
                                     const char* part = "", bool of_form = true) {
  GVariant* params = of_form ? g_variant_new("(sssst)", "k", "save_db", "data", part, said_size)
                             : g_variant_new_string("save_db");
  if (files == 0) return webkit_user_message_new(kChannelTextCall, params);
  GUnixFDList* list = g_unix_fd_list_new();
  for (int i = 0; i < files; ++i) {
    auto file = platform::memory_file_with(text);
    g_unix_fd_list_append(list, file->get(), nullptr);
  }
  WebKitUserMessage* message = webkit_user_message_new_with_fd_list(kChannelTextCall, params, list);
  g_object_unref(list);
  return message;
}

std::string read_call(WebKitUserMessage* message) {
  g_object_ref_sink(message);
  auto read = channel_text_call(message);
  g_object_unref(message);
  if (!read) return "error: " + read.error();
  const TextCall& call = read->call;
  return call.key + "|" + call.command + "|" + call.argument + "|" + read->part + "|" + call.text;
}

TEST(ChannelTextCall, ReadsTheNamesAndTheTextOrSaysWhatIsWrong) {
  const std::string text = R"({"clients":[]})";
  EXPECT_EQ(read_call(text_call_message(text, text.size())), "k|save_db|data||" + text);
  EXPECT_EQ(read_call(text_call_message("", 0)), "k|save_db|data||");
  EXPECT_EQ(read_call(text_call_message(text, text.size(), 1, "7/1/3")), "k|save_db|data|7/1/3|" + text);
  // Only the bytes the message names are read.
  EXPECT_EQ(read_call(text_call_message(text, 3)), "k|save_db|data||{\"c");
  EXPECT_EQ(read_call(text_call_message(text, text.size() + 1)), std::string("error: ") + platform::kShortMemoryFile);
  EXPECT_EQ(read_call(text_call_message(text, kMaxBridgeMessageBytes + 1)),
            std::string("error: ") + kBridgeMessageTooLarge);
  const std::string malformed = std::string("error: ") + kBridgeMalformed;
  EXPECT_EQ(read_call(text_call_message(text, text.size(), 0)), malformed);
  EXPECT_EQ(read_call(text_call_message(text, text.size(), 2)), malformed);
  EXPECT_EQ(read_call(text_call_message(text, text.size(), 1, "", false)), malformed);
}

}  // namespace
}  // namespace brevlin::shell
