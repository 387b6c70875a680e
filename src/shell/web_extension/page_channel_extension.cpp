// The page's-process end of the page channel (see shell/page_channel.h), loaded by WebKit
// into every web process of the application's web context. It gives the application's top
// frame the channel function, and forwards each call to the shell as a user message; the
// shell checks every call as it checks one over the invoke path (origin and key), so this
// module decides nothing about who may call.
#include <gio/gunixfdlist.h>
#include <webkit2/webkit-web-extension.h>

#include <string>
#include <string_view>

#include "platform/memory_file.h"
#include "shell/page_channel.h"
#include "shell/page_origin.h"

namespace {

using brevlin::shell::kChannelCall;
using brevlin::shell::kChannelGlobal;
using brevlin::shell::kChannelTextCall;

// The origin ("scheme://host") of the application's page, from the shell.
std::string page_origin;

// Hands a reply to the page's `done`; an exception it throws is the page's own and is dropped.
void deliver(JSCValue* done, bool ok, const char* form, JSCValue* value) {
  JSCContext* context = jsc_value_get_context(done);
  JSCValue* ok_value = jsc_value_new_boolean(context, ok);
  JSCValue* form_value = jsc_value_new_string(context, form);
  JSCValue* result = jsc_value_function_call(done, JSC_TYPE_VALUE, ok_value, JSC_TYPE_VALUE, form_value,
                                             JSC_TYPE_VALUE, value, G_TYPE_NONE);
  if (result != nullptr) g_object_unref(result);
  jsc_context_clear_exception(context);
  g_object_unref(ok_value);
  g_object_unref(form_value);
}

void deliver_failure(JSCValue* done, const std::string& text) {
  JSCValue* value = jsc_value_new_string(jsc_value_get_context(done), text.c_str());
  deliver(done, false, "text", value);
  g_object_unref(value);
}

// The reply's value: its inline text, or its bytes read from the message's memory file into
// a Uint8Array of the page's (the engine keeps array memory of its own, so the bytes are read
// straight into it).
JSCValue* reply_value(JSCContext* context, WebKitUserMessage* reply, const char* inline_text, guint64 size,
                      std::string& error) {
  if (size == 0) return jsc_value_new_string(context, inline_text);
  GUnixFDList* files = webkit_user_message_get_fd_list(reply);
  const int fd = files != nullptr && g_unix_fd_list_get_length(files) == 1 ? g_unix_fd_list_get(files, 0, nullptr) : -1;
  if (fd < 0) {
    error = "bridge call failed: the reply's text is missing";
    return nullptr;
  }
  const brevlin::platform::OwnedFd file(fd);
  JSCValue* bytes = jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, size);
  gsize length = 0;
  auto* data = static_cast<char*>(jsc_value_typed_array_get_data(bytes, &length));
  if (data == nullptr || length != size) {
    error = "bridge call failed: no room for the reply's text";
  } else if (const auto read = brevlin::platform::read_memory_file(file.get(), data, size); !read) {
    error = "bridge call failed: " + read.error();
  } else {
    return bytes;
  }
  g_object_unref(bytes);
  return nullptr;
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  auto* done = static_cast<JSCValue*>(data);
  GError* failure = nullptr;
  WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &failure);
  GVariant* params = reply != nullptr ? webkit_user_message_get_parameters(reply) : nullptr;
  if (reply == nullptr) {
    deliver_failure(done, std::string("bridge call failed: ") + (failure != nullptr ? failure->message : "no reply"));
  } else if (params == nullptr || !g_variant_is_of_type(params, G_VARIANT_TYPE("(bsst)"))) {
    deliver_failure(done, "bridge call failed: a reply of another form");
  } else {
    gboolean ok = FALSE;
    const char* form = nullptr;
    const char* text = nullptr;
    guint64 size = 0;
    g_variant_get(params, "(b&s&st)", &ok, &form, &text, &size);
    std::string error;
    JSCValue* value = reply_value(jsc_value_get_context(done), reply, text, size, error);
    if (value == nullptr) {
      deliver_failure(done, error);
    } else {
      deliver(done, ok, form, value);
      g_object_unref(value);
    }
  }
  if (failure != nullptr) g_error_free(failure);
  if (reply != nullptr) g_object_unref(reply);
  g_object_unref(done);
}

// A text call's message: the text's bytes go into a memory file, copied once from the page's
// array. Null, with `error` set, when they cannot.
WebKitUserMessage* text_call_message(JSCValue* key, JSCValue* command, JSCValue* argument, JSCValue* part,
                                     JSCValue* bytes, std::string& error) {
  if (!jsc_value_is_typed_array(bytes) || jsc_value_typed_array_get_type(bytes) != JSC_TYPED_ARRAY_UINT8) {
    error = "the text call's text must come as a Uint8Array";
    return nullptr;
  }
  gsize length = 0;
  const auto* data = static_cast<const char*>(jsc_value_typed_array_get_data(bytes, &length));
  auto file = brevlin::platform::memory_file_with(std::string_view(data != nullptr ? data : "", length));
  if (!file) {
    error = "bridge call failed: " + file.error();
    return nullptr;
  }
  GUnixFDList* files = g_unix_fd_list_new();
  const bool added = g_unix_fd_list_append(files, file->get(), nullptr) >= 0;
  if (!added) {
    g_object_unref(files);
    error = "bridge call failed: the text could not be attached";
    return nullptr;
  }
  char* names[] = {jsc_value_to_string(key), jsc_value_to_string(command), jsc_value_to_string(argument),
                   jsc_value_to_string(part)};
  GVariant* params =
      g_variant_new("(sssst)", names[0], names[1], names[2], names[3], static_cast<guint64>(length));
  for (char* name : names) g_free(name);
  WebKitUserMessage* message = webkit_user_message_new_with_fd_list(kChannelTextCall, params, files);
  g_object_unref(files);
  return message;
}

// channel(done, message) or channel(done, key, command, argument, part, bytes).
void call(GPtrArray* args, gpointer page) {
  JSCValue* done = args->len > 0 ? static_cast<JSCValue*>(g_ptr_array_index(args, 0)) : nullptr;
  JSCContext* context = jsc_context_get_current();
  if (done == nullptr || !jsc_value_is_function(done) || (args->len != 2 && args->len != 6)) {
    jsc_context_throw(context, "channel(done, message) or channel(done, key, command, argument, part, bytes)");
    return;
  }
  const auto arg = [args](guint i) { return static_cast<JSCValue*>(g_ptr_array_index(args, i)); };
  WebKitUserMessage* message = nullptr;
  if (args->len == 2) {
    char* text = jsc_value_to_string(arg(1));
    message = webkit_user_message_new(kChannelCall, g_variant_new_take_string(text));
  } else {
    std::string error;
    message = text_call_message(arg(1), arg(2), arg(3), arg(4), arg(5), error);
    if (message == nullptr) {
      deliver_failure(done, error);
      return;
    }
  }
  webkit_web_page_send_message_to_view(WEBKIT_WEB_PAGE(page), message, nullptr, on_reply, g_object_ref(done));
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  const char* uri = webkit_frame_get_uri(frame);
  if (!webkit_frame_is_main_frame(frame) || uri == nullptr || !brevlin::shell::is_within_origin(page_origin, uri)) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* function = jsc_value_new_function_variadic(context, nullptr, G_CALLBACK(call), page, nullptr, G_TYPE_NONE);
  jsc_context_set_value(context, kChannelGlobal, function);
  g_object_unref(function);
  g_object_unref(context);
}

}  // namespace

// WebKit's entry into the module; `data` is what the shell passes (see kChannelForm).
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension*,
                                                                                const GVariant* data) {
  auto* given = const_cast<GVariant*>(data);
  if (given == nullptr || !g_variant_is_of_type(given, G_VARIANT_TYPE("(su)"))) return;
  const char* origin = nullptr;
  guint32 form = 0;
  g_variant_get(given, "(&su)", &origin, &form);
  if (form != brevlin::shell::kChannelForm) return;
  page_origin = origin;
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                   nullptr);
}
